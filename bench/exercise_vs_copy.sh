#!/usr/bin/env bash
# Times a default exercise against `cp -r` of the finished folder, side by
# side, and reports the exercise's size on disk.
#   bench/exercise_vs_copy.sh [QUILLGEN_CLI] [ROUNDS]
# Default: the release build's quillgen-cli (build/bin), 5 rounds; the
# median of each is reported.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/bin/quillgen-cli}
rounds=${2:-5}
work=$(mktemp -d /tmp/quill-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
gen=() copy=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/ex" "$work/copy"
  sync
  t0=$(now); "$cli" --seed "$((i + 1))" --yes "$work/ex" >/dev/null; t1=$(now)
  sync
  t2=$(now); cp -r "$work/ex" "$work/copy"; t3=$(now)
  gen+=("$(awk "BEGIN { print $t1 - $t0 }")") copy+=("$(awk "BEGIN { print $t3 - $t2 }")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
g=$(median "${gen[@]}") c=$(median "${copy[@]}")
files=$(find "$work/ex" -type f | wc -l)
exes=$(find "$work/ex" -type f -name '*.exe' | wc -l)
echo "exercise: $(du -sh "$work/ex" | cut -f1) on disk ($(du -sb "$work/ex" | cut -f1) bytes), $files files, $exes programs"
echo "generate: ${g} s   cp -r: ${c} s   ratio: $(awk "BEGIN { printf \"%.2f\", $g / $c }")   (medians of $rounds)"
