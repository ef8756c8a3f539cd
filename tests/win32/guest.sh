# Runs inside the 32-bit Windows guest (scripts/win32-vm.sh), as root, with
# the share at /share: bin/ holds the i686 programs and the test programs,
# cases.txt the exercises to make. Writes the exercises, the check and
# repair results and the screenshots into /share/out, and a line
# "stage NAME SECONDS" per stage. The host (vm_test.sh) judges the results.
set -u
export WINEDEBUG=-all WINEPREFIX=/root/.wine LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
out=/share/out
mkdir -p "$out/shots"
now() { date +%s; }
stage() { echo "stage $1 $(( $(now) - $2 ))"; }

Xvfb :1 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=:1
for _ in $(seq 1 100); do [ -e /tmp/.X11-unix/X1 ] && break; sleep 0.2; done

# A Wine prefix made here before (kept by the host) spares the minutes of
# wineboot under emulation.
started=$(now)
if [ -s /share/prefix.tar ]; then
  tar -xf /share/prefix.tar -C /root
  stage prefix-kept "$started"
else
  wine wineboot -i >/dev/null 2>&1
  wineserver -w
  # No window manager: let Wine manage the windows itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
  stage wineboot "$started"
  tar -cf "$out/prefix.tar" -C /root .wine
fi
echo "wine: $(wine --version), $(uname -m) guest kernel $(uname -r)"

# Programs run from the prefix's C:, not from the share.
drive=$WINEPREFIX/drive_c/quill
mkdir -p "$drive"
cp /share/bin/* "$drive/"
cp /share/cases/* "$drive/" 2>/dev/null || true
cd "$drive"

# The exercises: "NAME SEED OPTIONS..." per line of cases.txt.
while read -r name seed options; do
  [ -n "$name" ] || continue
  started=$(now)
  # shellcheck disable=SC2086 # the options are several words
  wine 'C:\quill\quillgen-cli.exe' --seed "$seed" --yes $options --answers "C:\\quill\\answers-$name" \
    "C:\\quill\\$name" >"$out/$name.log" 2>&1
  echo "exit $name $?"
  stage "exercise-$name" "$started"
  started=$(now)
  cp -r "$drive/$name" "$out/$name"
  cp -r "$drive/answers-$name" "$out/answers-$name"
  # The default exercise stays for the tests below; the others make room.
  [ "$name" = default ] || rm -rf "${drive:?}/$name"
  stage "copy-$name" "$started"
done </share/cases.txt

# Check and repair: a file deleted, one changed, one added by a pupil, in
# the exercise's own folder (its files name its paths: a copy elsewhere is
# not repaired); a copy made first is what the repair must give back.
started=$(now)
cp -r "$drive/default" "$drive/made"
first=$(find "$drive/default" -name '*.txt' | sort | head -1)
changed=$(find "$drive/default" -name '*.jpg' | sort | head -1)
rm -f "$first"
printf 'x' >>"$changed"
echo "my notes" >"$drive/default/notes.txt"
wine 'C:\quill\quillgen-cli.exe' check 'C:\quill\default' >"$out/check-before.log" 2>&1
echo "exit check-before $?"
wine 'C:\quill\quillgen-cli.exe' check --repair 'C:\quill\default' >"$out/check-repair.log" 2>&1
echo "exit check-repair $?"
wine 'C:\quill\quillgen-cli.exe' check 'C:\quill\default' >"$out/check-after.log" 2>&1
echo "exit check-after $?"
if diff -r "$drive/made" "$drive/default" >"$out/repair-diff.txt" 2>&1; then echo "repair: identical"; else echo "repair: differs"; fi
rm -rf "$drive/made"
stage check-repair "$started"

# Waits for a top-level window whose caption is $1; prints its X id.
find_window() {
  for _ in $(seq 1 120); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}
# shot ID NAME [SECONDS]: under emulation a new window takes seconds to paint its controls.
shot() { sleep "${3:-0}"; xwd -silent -id "$1" -out "$out/shots/$2.xwd"; }

# The viewers planted into the exercise: the task and a chain program.
started=$(now)
wine 'C:\quill\window_probe.exe' 'C:\quill\default\Задания.exe' >"$out/probe-task.txt" 2>&1
echo "exit probe-task $?"
# The first chain program of the answer key (a decoy shows no fragment).
chain=$(tr -d '\r' <"$drive/answers-default/Ответы.txt" | sed -n 's/^\[.*\] - \[\(C:.*\.exe\)\]$/\1/p' | head -1)
chain_name=$(printf '%s' "$chain" | sed 's/.*\\//')
printf 'chain program: %s\n' "$chain"
wine 'C:\quill\window_probe.exe' "$chain" >"$out/probe-chain.txt" 2>&1
echo "exit probe-chain $?"
wine 'C:\quill\default\Задания.exe' >/dev/null 2>&1 &
if id=$(find_window 'Задание'); then shot "$id" task 6; fi
wineserver -k; sleep 1
wine "$chain" >/dev/null 2>&1 &
if id=$(find_window "$chain_name"); then shot "$id" chainlink 6; fi
wineserver -k; sleep 1
stage viewers "$started"

# The window's one-click run, driven as the Windows tests drive it.
started=$(now)
wine 'C:\quill\quillgen.exe' >/dev/null 2>&1 &
if id=$(find_window Quill); then
  sleep 2
  wine 'C:\quill\window_driver.exe' initial >"$out/window-initial.txt" 2>&1
  echo "exit window-initial $?"
  shot "$id" quillgen-before
  wine 'C:\quill\window_driver.exe' run 'C:\quill\window' 'C:\quill\window-marker' 'C:\quill\window-log.txt' \
    >"$out/window-run.txt" 2>&1 &
  driver=$!
  for _ in $(seq 1 1800); do [ -e "$drive/window-marker" ] && break; sleep 0.2; done
  # Under emulation the log repaints seconds after "ГОТОВО!", and the folder
  # window the run opens may by then lie over the generator's.
  sleep 3
  xdotool windowraise "$id" 2>/dev/null
  shot "$id" quillgen-after 2
  wait "$driver"
  echo "exit window-run $?"
  cp "$drive/window-log.txt" "$out/window-log.txt" 2>/dev/null
  find "$drive/window" -type f | wc -l | sed 's/^/window files: /'
else
  echo "exit window-initial 1"
fi
wineserver -k
stage window "$started"
