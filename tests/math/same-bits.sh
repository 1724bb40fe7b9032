#!/usr/bin/env bash
# Compares what two builds of the input arithmetic store, line by line: the
# first command is one build's recorder, the rest of the line the other's.
# Usage: same-bits.sh RECORDER OTHER-RECORDER [ARGUMENTS...]
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" >"$work/one" || { echo "the first recorder failed" >&2; exit 1; }
shift
"$@" >"$work/other" || { echo "the second recorder failed" >&2; exit 1; }
lines=$(wc -l <"$work/one")
if [ "$lines" -lt 1000000 ]; then
  echo "only $lines values recorded" >&2
  exit 1
fi
if ! cmp -s "$work/one" "$work/other"; then
  echo "the two builds store different bits:" >&2
  diff "$work/one" "$work/other" | head -n 20 >&2
  exit 1
fi
echo "$lines stored values, the same bits"
