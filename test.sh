#!/usr/bin/env bash
# Installs what is missing, builds Quill natively (with sanitizers) and for
# Windows, and runs every test. Fails on the first failure.
set -euo pipefail
cd "$(dirname "$0")"
# Each stage's time, printed as it ends and all together at the end.
stage_times=()
stage_started=$SECONDS
stage_done() {
  stage_times+=("$(printf '%5d s  %s' $((SECONDS - stage_started)) "$1")")
  echo "-- $1: $((SECONDS - stage_started)) s"
  stage_started=$SECONDS
}
scripts/install-deps.sh test
stage_done "packages"

echo "== native build and tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake --preset dev >/dev/null
cmake --build --preset dev
stage_done "native build"
ctest --preset dev -j "$(nproc)" -LE wine
stage_done "native tests"

echo "== Windows build, 32-bit (the programs that ship)"
cmake --preset windows >/dev/null
cmake --build --preset windows
stage_done "Windows build, 32-bit"

echo "== Windows build, 64-bit (the same sources, for Wine on machines without 32-bit support)"
cmake --preset windows64 >/dev/null
cmake --build --preset windows64
stage_done "Windows build, 64-bit"

echo "== the release, made twice from the same sources and compared"
tests/packaging/release_twice.sh
# What the tests run is what ships: the 32-bit build's programs and the
# Linux ones the native build made without sanitizers are the release's.
for program in quillgen.exe quillgen-cli.exe; do
  cmp "build/bin/windows/$program" "build/dist/windows/bin/$program"
done
for program in quillgen quillgen-cli; do
  cmp "build/dev/ship/bin/$program" "build/dist/linux/bin/$program"
done
stage_done "release, twice"

source scripts/wine-env.sh
trap wine_env_stop EXIT
wine_env_start
stage_done "Wine prefix"

echo "== Windows tests under wine64"
ctest --preset windows64
stage_done "Windows tests under wine64"
echo "== native tests that need Wine"
ctest --preset dev -L wine
stage_done "native tests under Wine"

if wine_can_run_32bit; then
  echo "== Windows tests under wine32"
  ctest --preset windows
else
  echo "== Windows tests under wine32: skipped here, this kernel cannot run 32-bit Linux programs (Wine's 32-bit loader)"
fi
echo "== the 32-bit Windows programs in a Debian guest under wine32 (qemu)"
tests/win32/vm_test.sh build/dev/ship/bin/quillgen-cli
stage_done "32-bit Windows programs in the guest"
printf '%s\n' "${stage_times[@]}"
echo "All tests passed."
