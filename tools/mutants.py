#!/usr/bin/env python3
"""One-line faults put into the sources one at a time, each built and run
against the in-process tests (ctest -L 'unit|viewer'): a fault none of them
catches is a hole in the suite.

  tools/mutants.py [--sample N] [--seed S] [--part K/M] [--out FILE] [FILES...]

FILES default to app/*.cpp, math/*.cpp and the platform layer's translation
files. The faults: a relational, logical or arithmetic operator swapped for
its neighbour, a whole-number constant one up or down, true for false, two
plain arguments of a call swapped, a statement dropped. The tree is copied
(git archive of HEAD) into a temporary folder and built there once; the
working tree is left alone. --part K/M takes every M-th fault from the K-th
(1-based), so that M copies can run side by side. Each fault's outcome
(killed by which tests, survived, or stillborn: it does not build) goes to
--out as one JSON line, and the counts to stdout.
"""
import argparse, glob, json, os, random, re, subprocess, sys, tempfile

OPERATORS = [
    (r'<=', '<'), (r'>=', '>'), (r'(?<![<>=!-])<(?![<=])', '<='), (r'(?<![<>=-])>(?![>=])', '>='),
    (r'==', '!='), (r'!=', '=='), (r'&&', '||'), (r'\|\|', '&&'),
    (r'(?<![+])\+(?![+=])', '-'), (r'(?<![-])-(?![-=>])', '+'), (r'(?<![/*])\*(?![/=])', '/'),
    (r'\+\+', '--'), (r'--', '++'), (r'\btrue\b', 'false'), (r'\bfalse\b', 'true'),
    (r'\+=', '-='), (r'-=', '+='),
]
DECLARATION = re.compile(r'\s*(template|using|namespace|struct|class|enum|typedef)\b')
NOT_DROPPED = re.compile(r'(return|const|static|auto|int|double|float|long|bool|char|std::|unsigned|size_t|T\w+ )')
DEFAULT_FILES = ['app/*.cpp', 'math/*.cpp', 'platform/toolkit/Keyboard.cpp', 'platform/toolkit/Mouse.cpp',
                 'platform/process/FloatingPoint.cpp', 'platform/process/FormatSettings.cpp', 'platform/toolkit/Timer.cpp']


def faults_of(path, text):
    faults = []
    for n, line in enumerate(text.split('\n')):
        if line.strip().startswith(('//', '#', '*', '/*')):
            continue
        code = line.split('//')[0]
        # String literals are blanked, so that nothing inside them is changed.
        code = re.sub(r'"(\\.|[^"\\])*"', lambda m: '"' + 'Q' * (len(m.group(0)) - 2) + '"', code)
        if not code.strip() or DECLARATION.match(code):
            continue
        for pattern, replacement in OPERATORS:
            for m in re.finditer(pattern, code):
                faults.append((n, f'{m.group(0)} -> {replacement}', line[:m.start()] + replacement + line[m.end():]))
        for m in re.finditer(r'(?<![\w.])(\d+)(?![\w.])', code):
            v = int(m.group(1))
            for w in sorted({v + 1, v - 1} if v > 0 else {1}):
                faults.append((n, f'{v} -> {w}', line[:m.start()] + str(w) + line[m.end():]))
        for m in re.finditer(r'\(([\w.:>\-\[\]]+), ([\w.:>\-\[\]]+)\)', code):
            faults.append((n, 'arguments swapped', line[:m.start()] + f'({m.group(2)}, {m.group(1)})' + line[m.end():]))
        statement = code.strip()
        if statement.endswith(';') and not NOT_DROPPED.match(statement):
            faults.append((n, 'statement dropped', ''))
    return [{'file': path, 'line': n + 1, 'fault': what, 'new': new} for n, what, new in faults]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('files', nargs='*')
    parser.add_argument('--sample', type=int, help='at most this many faults, drawn at random')
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--part', default='1/1')
    parser.add_argument('--out', default='mutants.jsonl')
    args = parser.parse_args()
    root = subprocess.run(['git', 'rev-parse', '--show-toplevel'], capture_output=True, text=True,
                          check=True).stdout.strip()
    files = args.files or sorted(f for g in DEFAULT_FILES for f in glob.glob(g, root_dir=root))
    faults = [f for path in files for f in faults_of(path, open(os.path.join(root, path)).read())]
    if args.sample and args.sample < len(faults):
        faults = random.Random(args.seed).sample(faults, args.sample)
    k, m = (int(x) for x in args.part.split('/'))
    faults = faults[k - 1::m]

    tree = tempfile.mkdtemp(prefix='mutants.')
    subprocess.run(f'git -C "{root}" archive HEAD | tar -x -C "{tree}"', shell=True, check=True)
    build = os.path.join(tree, 'build')
    subprocess.run(['cmake', '-S', tree, '-B', build, '-DBUILD_TESTING=ON', '-DCMAKE_BUILD_TYPE=RelWithDebInfo'],
                   check=True, capture_output=True)
    subprocess.run(['cmake', '--build', build, '-j4'], check=True, capture_output=True)
    counts = {}
    for fault in faults:
        path = os.path.join(tree, fault['file'])
        original = open(path).read()
        lines = original.split('\n')
        lines[fault['line'] - 1] = fault['new']
        open(path, 'w').write('\n'.join(lines))
        try:
            if subprocess.run(['cmake', '--build', build, '-j4'], capture_output=True).returncode != 0:
                outcome = 'stillborn'
            else:
                run = subprocess.run(['ctest', '-L', '^(unit|viewer)$', '-j4', '--stop-on-failure', '--timeout', '120'],
                                     cwd=build, capture_output=True, text=True)
                failed = re.findall(r'\d+ - (\S+) \(', run.stdout)
                outcome = 'survived' if run.returncode == 0 else 'killed by ' + ','.join(failed)
        finally:
            open(path, 'w').write(original)
        fault['outcome'] = outcome
        kind = outcome.split(' ')[0]
        counts[kind] = counts.get(kind, 0) + 1
        with open(args.out, 'a') as out:
            out.write(json.dumps(fault, ensure_ascii=False) + '\n')
        if outcome == 'survived':
            print(f"survived: {fault['file']}:{fault['line']} {fault['fault']}: {fault['new'].strip()}", flush=True)
    print(json.dumps(counts))
    subprocess.run(['rm', '-rf', tree])


if __name__ == '__main__':
    sys.exit(main())
