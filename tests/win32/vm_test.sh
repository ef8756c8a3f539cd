#!/usr/bin/env bash
# The shipped 32-bit Windows programs run where they can run: in a Debian 12
# guest under wine32 (scripts/win32-vm.sh), since this kernel cannot start
# Wine's 32-bit loader. The guest (guest.sh) makes the exercises of the
# golden codes, checks and repairs one, plants and shows "Задания.exe" and a
# chain program and drives the window's one-click run; here the results are
# held to the golden keys, to the x86_64 build's exercises under wine64 and
# to the native build's, and the screenshots go to build/screenshots/i686.
# When the guest cannot be made here (no qemu, no mirror), says why and
# passes. Run from test.sh after the builds, with Wine's environment set
# (WINEPREFIX, DISPLAY).
#   vm_test.sh [NATIVE_QUILLGEN_CLI]
set -euo pipefail
cd "$(dirname "$0")/../.."
native_cli=${1:-build/dev/ship/bin/quillgen-cli}
now() { date +%s; }
all_started=$(now)

if ! why=$(scripts/win32-vm.sh can-build); then
  echo "skipped: $why"
  exit 0
fi
started=$(now)
scripts/win32-vm.sh build
echo "stage guest-build $(( $(now) - started ))"
echo "guest size: $(du -sh --apparent-size build/win32-vm/root.img | cut -f1) image ($(du -sh build/win32-vm/root.img | cut -f1) used), kernel and initrd $(du -shc build/win32-vm/vmlinuz build/win32-vm/initrd.img | tail -1 | cut -f1)"

share=$PWD/build/win32-vm/share
rm -rf "$share"
mkdir -p "$share/bin" "$share/cases"
cp build/bin/windows/quillgen.exe build/bin/windows/quillgen-cli.exe build/bin/windows/task.exe \
   build/bin/windows/chainlink.exe build/windows/tests/gui/window_driver.exe \
   build/windows/tests/carriers/window_probe.exe "$share/bin/"
cp tests/win32/guest.sh "$share/"
# The guest's Wine prefix from an earlier run, if any (made afresh with a new guest).
[[ -s build/win32-vm/prefix.tar ]] && ln build/win32-vm/prefix.tar "$share/prefix.tar"
/usr/bin/python3 tests/win32/compare.py cases "$share"

started=$(now)
status=0
scripts/win32-vm.sh run "$share" guest.sh || status=$?
echo "stage guest-run $(( $(now) - started ))"
sed 's/^/  guest: /' "$share/guest.log"
[[ -s "$share/out/prefix.tar" ]] && mv "$share/out/prefix.tar" build/win32-vm/prefix.tar
if [[ $status -ne 0 ]]; then echo "FAILED: the guest's script ended with $status"; exit 1; fi

# The same exercises made by the x86_64 build under wine64, into the same
# Windows folders, and by the native build for Windows.
started=$(now)
/usr/bin/python3 tests/win32/compare.py others "$share" build/bin/windows64/quillgen-cli.exe "$native_cli"
echo "stage other-builds $(( $(now) - started ))"

mkdir -p build/screenshots/i686
for shot in "$share"/out/shots/*.xwd; do
  [[ -e "$shot" ]] || continue
  convert "xwd:$shot" "build/screenshots/i686/$(basename "${shot%.xwd}").png"
done
ls build/screenshots/i686/

/usr/bin/python3 tests/win32/compare.py judge "$share"
echo "stage all $(( $(now) - all_started ))"
