#!/usr/bin/env bash
# Prints every figure of the speed table in one go:
#  - native: a default exercise against `cp -r` of the finished folder, then
#    the same with `sync` inside both timings (medians, the same seeds);
#  - CPU time and peak memory of one native run (/usr/bin/time -v);
#  - under wine64: quillgen-cli.exe against `xcopy /e /i /q` of the finished
#    folder in the same prefix;
#  - under wine64: the window's one-click run against quillgen-cli.exe's,
#    each from its log: the window's from "Да" to "ГОТОВО!" as
#    window_driver.exe sees it, the command line's from its first line
#    ("Лог...") to "ГОТОВО!" as they reach a pipe (it flushes every line),
#    each command line run with the variant code its window run chose;
#  - the size of the shipped 32-bit quillgen.exe.
#   bench/speed.sh [ROUNDS]      (default 9)
# Uses what is built: build/bin/quillgen-cli (preset release),
# build/bin/windows64/* and build/windows64/tests/gui/window_driver.exe
# (preset windows64), build/bin/windows/quillgen.exe (preset windows); a row
# whose program is missing is skipped. The Wine rows use a prefix of their
# own (build/wineprefix-bench) and an Xvfb display, both gone afterwards.
# A benchmark, not a test: it never fails on a figure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-9}
cli=build/bin/quillgen-cli
win_dir=build/bin/windows64
driver=build/windows64/tests/gui/window_driver.exe
shipped=build/bin/windows/quillgen.exe
work=$(mktemp -d /tmp/quill-speed-XXXXXX)
xvfb_pid=
cleanup() {
  if [[ -n "${WINEPREFIX:-}" ]]; then /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true; fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.4f", b - a }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min), $(nproc) cores"

# Native: generating against copying, without and with sync in the timings.
if [[ -x $cli ]]; then
  for with_sync in no yes; do
    gen=() copy=()
    for ((i = 1; i <= rounds; i++)); do
      rm -rf "$work/ex" "$work/copy"
      sync
      t=$(now); "$cli" --seed "$i" --yes "$work/ex" >/dev/null; [[ $with_sync == yes ]] && sync; gen+=("$(since "$t")")
      sync
      t=$(now); cp -r "$work/ex" "$work/copy"; [[ $with_sync == yes ]] && sync; copy+=("$(since "$t")")
    done
    g=$(median "${gen[@]}") c=$(median "${copy[@]}")
    [[ $with_sync == no ]] &&
      echo "native exercise: $(find "$work/ex" -type f | wc -l) files, $(du -sb "$work/ex" | cut -f1) bytes (seed $rounds)"
    label=native; [[ $with_sync == yes ]] && label="native, sync inside"
    echo "$label: generate ${g} s, cp -r ${c} s, ratio $(ratio "$g" "$c") (medians of $rounds)"
  done
  rm -rf "$work/ex" "$work/copy"
  /usr/bin/time -v "$cli" --seed 1 --yes "$work/ex" 2>"$work/time.txt" >/dev/null
  awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } /Percent of CPU/ { p = $2 }
              /Maximum resident/ { m = $2 }
              END { printf "native run (seed 1): user %s s, system %s s, %s of one core, peak memory %.1f MB\n", u, s, p, m / 1024 }' \
    "$work/time.txt"
  rm -rf "$work/ex"
else
  echo "native: skipped, no $cli (cmake --preset release && cmake --build --preset release)"
fi

# Under wine64, in a prefix of its own with one server kept up for all rows.
if [[ -f $win_dir/quillgen-cli.exe ]]; then
  # Code page 1251 inside Wine, as the tests run it; the figures stay in the C locale.
  export WINEDEBUG=-all WINEPREFIX=$root/build/wineprefix-bench
  wine() { LC_ALL=ru_RU.UTF-8 /usr/lib/wine/wine64 "$@"; }
  if [[ ! -d $WINEPREFIX ]]; then
    wine wineboot -i >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver64 -w
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver64 -w
  fi
  # The display comes first: a server whose first programs ran without one
  # showed no window to the window rows.
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  /usr/lib/wine/wineserver64 -p
  drive_c=$WINEPREFIX/drive_c/quill-speed
  cp "$win_dir/quillgen-cli.exe" "$win_dir/quillgen.exe" "$WINEPREFIX/drive_c/"
  wine 'C:\quillgen-cli.exe' --help >/dev/null 2>&1 || true  # the first start loads everything
  gen=() copy=()
  for ((i = 1; i <= rounds; i++)); do
    rm -rf "$drive_c"
    mkdir -p "$drive_c"
    t=$(now); wine 'C:\quillgen-cli.exe' --seed "$i" --yes 'C:\quill-speed\ex' >/dev/null 2>&1; gen+=("$(since "$t")")
    t=$(now); wine xcopy /e /i /q 'C:\quill-speed\ex' 'C:\quill-speed\copy' >/dev/null 2>&1; copy+=("$(since "$t")")
  done
  g=$(median "${gen[@]}") c=$(median "${copy[@]}")
  echo "wine64: quillgen-cli.exe ${g} s, xcopy /e /i /q ${c} s, ratio $(ratio "$g" "$c") (medians of $rounds, wine's start included in both)"

  if [[ -f $driver && -f $win_dir/quillgen.exe ]]; then
    cp "$driver" "$WINEPREFIX/drive_c/"
    window=() cli_runs=() whole=()
    # Seconds from the command line's first log line to "ГОТОВО!", as they
    # come out of the pipe; nothing when "ГОТОВО!" never comes.
    log_run_time() {
      local line first=
      while IFS= read -r line; do
        [[ -z $first ]] && first=$EPOCHREALTIME
        if [[ ${line%$'\r'} == "ГОТОВО!" ]]; then
          awk -v a="$first" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'
          cat >/dev/null
          return
        fi
      done
    }
    # Each window run ends with the window closing itself 10 s later: fewer rounds.
    window_rounds=$((rounds < 5 ? rounds : 5))
    for ((i = 1; i <= window_rounds; i++)); do
      rm -rf "$drive_c"
      mkdir -p "$drive_c"
      wine 'C:\quillgen.exe' >/dev/null 2>&1 &
      pid=$!
      for _ in $(seq 1 100); do xdotool search --name '^Quill$' >/dev/null 2>&1 && break; sleep 0.2; done
      wine 'C:\window_driver.exe' run 'C:\quill-speed\ex' 'C:\quill-speed\marker' 'C:\quill-speed\log.txt' 2>&1 |
        tr -d '\r' >"$work/driver.txt" || true
      wait "$pid" || true
      line=$(grep '^run time:' "$work/driver.txt" || true)
      if [[ -n $line ]]; then
        window+=("$(echo "$line" | awk '{ print $3 }')")
      else
        echo "wine64 window: round $i gave no run time; the driver said:"
        grep -v '^ok:' "$work/driver.txt" | tail -5 | sed 's/^/  /'
      fi
      # The same exercise on both sides: the variant code the window's run chose.
      code=$(grep -o 'Код варианта: [0-9]*' "$drive_c/log.txt" 2>/dev/null | grep -o '[0-9]*$' || true)
      t=$(now)
      run=$(wine 'C:\quillgen-cli.exe' ${code:+--seed "$code"} --yes 'C:\quill-speed\ex2' 2>/dev/null | log_run_time)
      whole+=("$(since "$t")")
      [[ -n $run ]] && cli_runs+=("$run")
    done
    if ((${#window[@]} && ${#cli_runs[@]})); then
      w=$(median "${window[@]}") c=$(median "${cli_runs[@]}") p=$(median "${whole[@]}")
      echo "wine64 window: one-click run ${w} s; quillgen-cli.exe's run ${c} s (its process ${p} s with Wine's start);" \
           "ratio $(ratio "$w" "$c") (${#window[@]} of $window_rounds runs, each pair with the window's variant code)"
    else
      echo "wine64 window: no run time from window_driver.exe"
    fi
  else
    echo "wine64 window: skipped, no $driver or quillgen.exe"
  fi
else
  echo "wine64: skipped, no $win_dir/quillgen-cli.exe (cmake --preset windows64 && cmake --build --preset windows64)"
fi

if [[ -f $shipped ]]; then
  echo "quillgen.exe (i686, stripped): $(stat -c %s "$shipped") bytes"
else
  echo "quillgen.exe (i686): skipped, no $shipped (cmake --preset windows && cmake --build --preset windows)"
fi
