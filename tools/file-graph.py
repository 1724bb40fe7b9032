#!/usr/bin/env python3
"""Which file of the program knows which, and whether any two know each other.

A file is a source and its header together (platform/toolkit/Form.h and
Form.cpp are one file, platform/toolkit/Form). File A knows file B when A
includes B's header, or, where one class is defined across several sources
(TForm1 in app/), when A names a member of the class that B defines. A
circle is a set of files in which each is reached from each other.

  file-graph.py [ROOT]            prints the circles and the counts; status 1
                                  when there is a circle
  file-graph.py --edges [ROOT]    prints every "A -> B" as well
"""
import os
import re
import sys

FOLDERS = ("app", "math", "platform")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
STRING = re.compile(r'"(?:\\.|[^"\\])*"')
# A member defined outside its class, at the start of a line.
MEMBER_DEFINED = re.compile(r'^(?:[\w:<>*&]+[ \t]+)*[*&]?(\w+)::(~?\w+)\s*\(', re.M)
CLASS_DECLARED = re.compile(r'^\s*(?:class|struct)\s+(\w+)\b[^;]*$', re.M)
WORD = re.compile(r'\b[A-Za-z_]\w*\b')


def sources(root):
    for folder in FOLDERS:
        for here, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(here, name), root)


def unit(path):
    return os.path.splitext(path)[0]


def graph(root):
    texts = {}
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            texts[path] = f.read()
    units = {unit(p) for p in texts}
    edges = {u: set() for u in units}
    for path, text in texts.items():
        for included in INCLUDE.findall(text):
            target = unit(included)
            if target in units and target != unit(path):
                edges[unit(path)].add(target)
    # Members of a class defined in several sources: who defines which.
    code = {p: STRING.sub('""', COMMENT.sub(" ", t)) for p, t in texts.items()}
    own_classes = {c for t in code.values() for c in CLASS_DECLARED.findall(t)}
    defined = {}  # (class, member) -> the units defining it
    for path, text in code.items():
        if path.endswith(".cpp"):
            for cls, member in MEMBER_DEFINED.findall(text):
                if cls in own_classes:
                    defined.setdefault((cls, member), set()).add(unit(path))
    sources_of = {}
    for (cls, _), where in defined.items():
        sources_of.setdefault(cls, set()).update(where)
    split = {cls for cls, where in sources_of.items() if len(where) > 1}
    by_name = {}
    for (cls, member), where in defined.items():
        if cls in split and not member.startswith("~") and member != cls:
            for u in where:
                by_name.setdefault(member, set()).add(u)
    for path, text in code.items():
        if not path.endswith(".cpp"):
            continue
        body = MEMBER_DEFINED.sub(lambda m: m.group(1) + "::", text)  # a definition is no use
        for word in set(WORD.findall(body)):
            for target in by_name.get(word, ()):
                if target != unit(path):
                    edges[unit(path)].add(target)
    return edges


def circles(edges):
    """The strongly connected sets of more than one file (Tarjan)."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def main(argv):
    show_edges = "--edges" in argv
    rest = [a for a in argv if a != "--edges"]
    root = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    edges = graph(root)
    if show_edges:
        for a in sorted(edges):
            for b in sorted(edges[a]):
                print(f"{a} -> {b}")
    found = circles(edges)
    for group in found:
        pairs = [f"{a} <-> {b}" for a in group for b in group if a < b and b in edges[a] and a in edges[b]]
        print("circle: " + ", ".join(group) + ("  (" + "; ".join(pairs) + ")" if pairs else ""))
    print(f"{len(edges)} files, {sum(len(e) for e in edges.values())} links, {len(found)} circles")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
