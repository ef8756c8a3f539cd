#!/usr/bin/env bash
# Drives the real generator window under Wine with window_driver.exe:
# its start, a complete run that ends with the window closing by itself,
# the refusals, the folder dialog, the step pages with the settings file,
# a close in the middle of a run, the keyboard and the focus, the edit
# boxes' menus, "О программе...", screen scaling, and a window whose work
# thread cannot start. Saves screenshots of the window before and after a
# run, of the step pages, of "О программе..." and at each screen scaling
# (quillgen-dpiN.png).
#   window_test.sh WINE QUILLGEN_EXE DRIVER_EXE SCREENSHOT_DIR WORKER_FAILS_EXE VERSION
# Uses the Wine prefix and X display of the environment (test.sh sets them
# up); started on its own it makes its own.
set -euo pipefail
wine=$1 quillgen=$2 driver=$3 shots=$4 worker_fails=$5 version=$6
here=$(cd "$(dirname "$0")" && pwd)
own_env=
if [[ -z "${WINEPREFIX:-}" || -z "${DISPLAY:-}" ]]; then
  cd "$here/../.." && source scripts/wine-env.sh && wine_env_start && own_env=1 && trap wine_env_stop EXIT
fi
export WINEDEBUG=-all LC_ALL=ru_RU.UTF-8

root="$WINEPREFIX/drive_c/quill-window-test"
win_root='C:\quill-window-test'
rm -rf "$root"
mkdir -p "$root" "$shots"
cd "$root"

quillgen_pid=
start_window() {
  "$wine" "${1:-$quillgen}" >/dev/null 2>&1 &
  quillgen_pid=$!
  for _ in $(seq 1 60); do
    window_id=$(xdotool search --name '^Quill$' 2>/dev/null | head -1 || true)
    [[ -n "$window_id" ]] && return 0
    sleep 1
  done
  echo "FAILED: the window did not appear"; return 1
}
# Waits (bounded) for the program to end after its window closed.
wait_program_end() {
  for _ in $(seq 1 30); do kill -0 "$quillgen_pid" 2>/dev/null || { wait "$quillgen_pid" || true; return 0; }; sleep 1; done
  echo "FAILED: quillgen.exe still runs after its window closed"; return 1
}
drive() { timeout 900 "$wine" "$driver" "$@"; }

echo "== the viewers carried once"
/usr/bin/python3 - "$quillgen" <<'PY'
import os, sys, zlib, pefile
exe = sys.argv[1]
with open(exe, "rb") as f:
    image = f.read()
# Every gzip stream in the image, inflated.
streams = []
at = image.find(b"\x1f\x8b\x08")
while at >= 0:
    try:
        inflater = zlib.decompressobj(16 + zlib.MAX_WBITS)
        data = inflater.decompress(image[at:])
        if inflater.eof:
            streams.append(data)
    except zlib.error:
        pass
    at = image.find(b"\x1f\x8b\x08", at + 1)
folder = os.path.dirname(exe)
for file in ("task.exe", "chainlink.exe"):
    with open(os.path.join(folder, file), "rb") as f:
        viewer = f.read()
    carried = streams.count(viewer) + image.count(viewer)
    assert carried == 1, "%s is carried %d times, not once" % (file, carried)
pe = pefile.PE(exe)
rcdata = [k for k in pe.DIRECTORY_ENTRY_RESOURCE.entries if k.id == pefile.RESOURCE_TYPE["RT_RCDATA"]]
assert not rcdata, "quillgen.exe has RT_RCDATA resources"
print("ok: task.exe and chainlink.exe are carried once, compressed, and not as resources")
PY

echo "== start and a complete run"
start_window
sleep 1
drive initial
import -window "$window_id" "$shots/quillgen-before.png"
drive run "$win_root\\ex" "$win_root\\marker" "$win_root\\log.txt" &
driver_pid=$!
for _ in $(seq 1 900); do [[ -e "$root/marker" ]] && break; sleep 0.2; done
import -window "$window_id" "$shots/quillgen-after.png" || echo "(no screenshot after the run)"
wait "$driver_pid"
wait_program_end
# Every text file of the exercise is complete: it ends with its line break.
bad=0
while IFS= read -r -d '' f; do
  [[ "$(tail -c 2 "$f" | od -An -tx1 | tr -d ' \n')" == 0d0a ]] || { echo "incomplete: $f"; bad=1; }
done < <(find "$root/ex" -type f \( -name '*.txt' -o -name '*.mp4' \) -print0)
((bad == 0)) && echo "ok: every text file of the exercise is complete"
((bad == 0))

echo "== refusals, step pages and the settings file"
mkdir -p "$root/full" && echo x > "$root/full/a.txt"
start_window
drive refusals 'C:\Windows' "$win_root\\full"
refused_at=$(date +%s)
drive browse "$win_root"
drive settings "$win_root\\settings.ini"
/usr/bin/python3 - "$root/settings.ini" <<'PY'
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    raw = f.read()
assert raw.endswith("\r\n\r\n"), "lines end in CR LF and the section with an empty line"
ini.read_string(raw)
q = ini["Quill"]
assert list(q.keys()) == ["DirName", "FileName", "StartDir", "Quill", "CountSubDir", "CountSubLevel", "Text",
                          "Target", "Seed", "AnswerCheck"], list(q.keys())
assert q["Target"] == "windows", q["Target"]
assert q["Seed"] == "4321", q["Seed"]
assert q["AnswerCheck"] == "1", q["AnswerCheck"]
assert q["DirName"] == 'школа,"my docs",x', q["DirName"]
assert q["Quill"] == "Мой тренажер" and q["CountSubDir"] == "3" and q["CountSubLevel"] == "2"
assert q["Text"] == '"один два","Сказал ""да"", потом нет"', q["Text"]
print("ok: Python's configparser reads the settings file the window saved")
PY
drive steps "$win_root"
import -window "$window_id" "$shots/quillgen-steps.png" || echo "(no screenshot of the step pages)"
while (( $(date +%s) - refused_at < 12 )); do sleep 1; done
if xdotool search --name '^Quill$' >/dev/null; then
  echo "ok: the window stays open after the refusals"
else
  echo "FAILED: the window closed after the refusals"; exit 1
fi
drive close
wait_program_end

echo "== the lesson cycle: a variant code, check and repair, the printable key"
start_window
drive code-run "$win_root\\урок"
wait_program_end
# A pupil deletes a file and saves one of their own beside it.
worn=$(find "$root/урок" -mindepth 2 -type f -name '*.txt' | sort | head -1)
cp "$worn" "$root/original.txt"
rm "$worn"
echo "моя работа" > "$(dirname "$worn")/pupil.txt"
printf '[Quill]\r\nQuill=\xd3\xf0\xee\xea\r\n' > "$root/cp1251.ini"
start_window
drive check-repair "$win_root\\урок" "$win_root\\Ответы.pdf" "$win_root\\cp1251.ini"
# The tab "Шаг 1. Каталоги" clicked as a user would, for a picture of the page and the log.
xdotool mousemove --window "$window_id" 195 40 click 1 2>/dev/null || true
sleep 1
import -window "$window_id" "$shots/quillgen-lesson.png" || echo "(no screenshot of the lesson cycle)"
drive close
wait_program_end
cmp "$worn" "$root/original.txt" && echo "ok: the deleted file is back, byte for byte"
pupil=$(find "$root/урок (добавлено учениками)" -name pupil.txt | head -1)
[[ -n "$pupil" && "$(cat "$pupil")" == "моя работа" ]] && echo "ok: the pupil's file waits beside the exercise"
[[ -n "$pupil" ]]
pdftotext "$root/Ответы.pdf" - | grep -q "Код варианта: 4321" && echo "ok: the saved key names the code"
pdftotext "$root/Ответы.pdf" - | grep -q "Код варианта: 4321"

echo "== closing the window during a run"
mkdir -p "$root/cl"
start_window
drive close-during-run "$win_root\\cl"
wait_program_end
bad=0
while IFS= read -r -d '' f; do
  [[ "$(tail -c 2 "$f" | od -An -tx1 | tr -d ' \n')" == 0d0a ]] || { echo "half-written: $f"; bad=1; }
done < <(find "$root/cl" -type f \( -name '*.txt' -o -name '*.mp4' \) -print0)
((bad == 0)) && echo "ok: no half-written text file after the close"
((bad == 0))
echo "== the keyboard, the focus and the edit boxes' menus"
start_window
drive keys "$win_root\\missing" "$win_root\\full"
drive menus
drive about "$version"
about_id=$(xdotool search --name '^О программе Quill$' 2>/dev/null | head -1 || true)
[[ -n "$about_id" ]] && import -window "$about_id" "$shots/quillgen-about.png" || echo "(no screenshot of О программе...)"
drive close-about
drive close
wait_program_end

echo "== screen scaling"
# Wine's own setting of the screen's dots per inch; read by each program as it starts.
set_dpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
trap 'set_dpi 96; if [[ -n "$own_env" ]]; then wine_env_stop; fi' EXIT
for dpi in 96 120 144 192; do
  set_dpi "$dpi"
  start_window
  drive dpi "$dpi"
  import -window "$window_id" "$shots/quillgen-dpi$dpi.png"
  drive close
  wait_program_end
done
set_dpi 96

echo "== a work thread that cannot start"
start_window "$worker_fails"
drive worker-fails
wait_program_end
echo "window tests passed; screenshots in $shots"
