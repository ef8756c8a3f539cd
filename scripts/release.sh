#!/usr/bin/env bash
# Makes the release from these sources, in dist/:
#   Quill-VERSION-windows.zip   quillgen.exe, quillgen-cli.exe (32-bit Windows),
#                               "Руководство учителя.pdf", LICENSE, THIRD-PARTY.txt
#   quill_VERSION_amd64.deb     for Astra Linux, and quill-VERSION-1.x86_64.rpm for
#                               ALT (the guide and the licences in /usr/share/doc/quill)
#   SHA256SUMS
# Every time the files carry is the commit's (SOURCE_DATE_EPOCH, unless it is
# given), so the same commit gives the same bytes wherever it is built with
# the same Debian packages. Builds in build/dist/ (the 32-bit Windows
# programs, and natively the Linux programs, the guide and the packages).
#   scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022  # the packages' folders and members take their modes from it
scripts/install-deps.sh release

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "release.sh: not a git checkout: set SOURCE_DATE_EPOCH to the sources' time" >&2; exit 1; }
  if [[ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]]; then
    echo "release.sh: the sources differ from their commit; the release is of the sources as they are" >&2
  fi
fi
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(Quill VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
build="$PWD/build/dist"

echo "== the Windows programs, 32-bit"
cmake --preset windows -B "$build/windows" -DQUILL_BUILD_TESTS=OFF -DQUILL_BIN_DIR="$build/windows/bin" >/dev/null
cmake --build "$build/windows"
echo "== the Linux programs, the guide and the packages"
cmake --preset release -B "$build/linux" -DQUILL_BUILD_BENCH=OFF -DQUILL_BIN_DIR="$build/linux/bin" >/dev/null
cmake --build "$build/linux"
rm -rf "$build/linux/packages"
(cd "$build/linux" && cpack >/dev/null)

rm -rf dist
mkdir dist
zip="Quill-$version-windows.zip"
deb="quill_${version}_amd64.deb"
rpm="quill-$version-1.x86_64.rpm"
"$build/linux/packaging/windows/quill_release_zip" "dist/$zip" "$SOURCE_DATE_EPOCH" \
  "$build/windows/bin/quillgen.exe" "$build/windows/bin/quillgen-cli.exe" \
  "$build/linux/packaging/guide/Руководство учителя.pdf" --text LICENSE --text THIRD-PARTY.txt
cp "$build/linux/packages/$deb" "$build/linux/packages/$rpm" dist/
(cd dist && sha256sum "$zip" "$deb" "$rpm" >SHA256SUMS)
echo "== dist/ (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
(cd dist && ls -l --time-style=+ "$zip" "$deb" "$rpm" SHA256SUMS && cat SHA256SUMS)
