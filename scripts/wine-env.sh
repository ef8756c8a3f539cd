# Sourced by test.sh: a fresh Wine prefix and an X display for the Windows tests.

wine_env_start() {
  export WINEDEBUG=-all
  export LC_ALL=ru_RU.UTF-8     # ANSI code page 1251 inside Wine
  export WINEPREFIX="$PWD/build/wineprefix"
  rm -rf "$WINEPREFIX"
  local display=99
  while [[ -e /tmp/.X${display}-lock ]]; do display=$((display + 1)); done
  export DISPLAY=":${display}"
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  # No window manager runs here: let Wine manage the windows itself, or it
  # waits two seconds for one every time a window is hidden or destroyed.
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
}

wine_env_stop() {
  wineserver -k >/dev/null 2>&1 || true
  [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" >/dev/null 2>&1 || true
}

# True when Wine's 32-bit loader (an i386 Linux program) can start here.
wine_can_run_32bit() {
  /usr/lib/wine/wine --version >/dev/null 2>&1
}
