# Sourced by test.sh: a fresh Wine prefix and an X display for the Windows tests.
# wine_env_start returns only once both are ready to use: the display
# accepts clients and the new prefix has finished booting, its Wine server
# gone, so the first test does not meet a server still settling ("wine client
# error:0: recvmsg: Connection reset by peer"). The server is not kept up
# between tests: the helper programs it starts (services.exe and others)
# would hold the first test's output pipes open, and CTest would wait on
# them for ever.

WINE64=/usr/lib/wine/wine64
WINESERVER64=/usr/lib/wine/wineserver64

wine_env_start() {
  export WINEDEBUG=-all
  export LC_ALL=ru_RU.UTF-8     # ANSI code page 1251 inside Wine
  export WINEPREFIX="$PWD/build/wineprefix"
  rm -rf "$WINEPREFIX"
  mkdir -p "$PWD/build"
  wine_env_start_display
  "$WINE64" wineboot -i >/dev/null 2>&1 || true
  # wineboot returns while the new prefix is still being set up.
  "$WINESERVER64" -w
  # No window manager runs here: let Wine manage the windows itself, or it
  # waits two seconds for one every time a window is hidden or destroyed.
  "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  "$WINESERVER64" -w
}

# Starts Xvfb on a display it picks itself (-displayfd: no two test runs take
# the same number) and waits until it accepts clients.
wine_env_start_display() {
  local number_file="$PWD/build/xvfb-display"
  rm -f "$number_file"
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 300); do
    [[ -s "$number_file" ]] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  [[ -s "$number_file" ]] || { echo "Xvfb gave no display within 30 s" >&2; return 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
}

wine_env_stop() {
  "$WINESERVER64" -k >/dev/null 2>&1 || true
  [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" >/dev/null 2>&1 || true
}

# True when Wine's 32-bit loader (an i386 Linux program) can start here.
wine_can_run_32bit() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}
