#!/usr/bin/env bash
# The release made twice and compared byte for byte: by scripts/release.sh
# here, then from a copy of the sources as a clean clone holds them (the
# files git tracks, with the time of the copy), in another folder, time
# zone, locale and umask. Then its files are read back (check_release.py).
#   tests/packaging/release_twice.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
scripts/release.sh

copy="$PWD/build/release-copy"
rm -rf "$copy"
mkdir -p "$copy"
git ls-files -z | tar --null -T - -cf - | tar -xmf - -C "$copy"
echo "== the release again, from $copy"
(cd "$copy" && TZ=Asia/Vladivostok LC_ALL=C.UTF-8 bash -c 'umask 077 && scripts/release.sh' >/dev/null)

echo "== both releases compared"
diff <(cd dist && ls) <(cd "$copy/dist" && ls)
for file in dist/*; do
  cmp "$file" "$copy/$file"
  echo "same bytes: $file"
done
version=$(sed -n 's/^project(Quill VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
/usr/bin/python3 tests/packaging/check_release.py dist "$version" "$SOURCE_DATE_EPOCH"
