#!/usr/bin/env bash
# Copies the screenshots the teacher's guide shows from build/screenshots/
# (made by ./test.sh: the window and viewer tests under Wine and on the Linux
# desktop) into docs/ru/pictures/, without the time stamps of their makers,
# so that the guide shows what the programs look like now. Commit the result.
#   scripts/guide-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
shots=build/screenshots
out=docs/ru/pictures
mkdir -p "$out"
while read -r picture source; do
  [[ -f "$shots/$source" ]] || { echo "guide-pictures.sh: no $shots/$source: run ./test.sh first" >&2; exit 1; }
  /usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], optimize=True)' \
    "$shots/$source" "$out/$picture"
  echo "$out/$picture  <  $shots/$source"
done <<'LIST'
quillgen-before.png  x86_64/quillgen-before.png
quillgen-after.png   x86_64/quillgen-after.png
quillgen-steps.png   x86_64/quillgen-lesson.png
quillgen-about.png   x86_64/quillgen-about.png
quillgen-linux.png   linux/quillgen-before.png
task.png             x86_64/task_list.png
task-check.png       x86_64/task_check_dpi96_after.png
chainlink.png        x86_64/chainlink_first.png
LIST
