#!/usr/bin/env bash
# Drives the Linux generator window (window_test.py) on an X display of its
# own, with a session bus and the accessibility bus, a home folder of its own
# and a stand-in file manager, so that nothing of the machine's desktop is
# touched. Saves screenshots of the window before and after a run.
#   window_test.sh QUILLGEN SCREENSHOT_DIR
set -euo pipefail
quillgen=$(realpath "$1") shots=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
for n in $(seq 140 199); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  if kill -0 "$xvfb_pid" 2>/dev/null; then export DISPLAY=":$n"; break; fi
  xvfb_pid=
done
[[ -n "$xvfb_pid" ]] || { echo "FAILED: no X display could be started"; exit 1; }

# The folder window a run opens goes to this stand-in: it writes the path.
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
cat >"$work/file-manager" <<SH
#!/bin/sh
for path in "\$@"; do printf '%s\n' "\$path" >>"$work/opened.txt"; done
SH
chmod +x "$work/file-manager"
cat >"$XDG_DATA_HOME/applications/stand-in-files.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Stand-in file manager
Exec=$work/file-manager %F
MimeType=inode/directory;
NoDisplay=true
DESKTOP
printf '[Default Applications]\ninode/directory=stand-in-files.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

export LC_ALL=ru_RU.UTF-8 GTK_THEME=Adwaita NO_AT_BRIDGE=0
unset GTK_MODULES
dbus-run-session -- /usr/bin/python3 "$here/window_test.py" "$quillgen" "$shots" "$work"
