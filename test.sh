#!/usr/bin/env bash
# Installs what is missing, builds Quill natively (with sanitizers) and for
# Windows, and runs every test. Fails on the first failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

echo "== native build and tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev -j "$(nproc)" -LE wine

echo "== Windows build, 32-bit (the programs that ship)"
cmake --preset windows >/dev/null
cmake --build --preset windows

echo "== Windows build, 64-bit (the same sources, for Wine on machines without 32-bit support)"
cmake --preset windows64 >/dev/null
cmake --build --preset windows64

source scripts/wine-env.sh
trap wine_env_stop EXIT
wine_env_start

echo "== Windows tests under wine64"
ctest --preset windows64
echo "== native tests that need Wine"
ctest --preset dev -L wine

if wine_can_run_32bit; then
  echo "== Windows tests under wine32"
  ctest --preset windows
else
  echo "== Windows tests under wine32: skipped, this kernel cannot run 32-bit Linux programs (Wine's 32-bit loader)"
fi
echo "All tests passed."
