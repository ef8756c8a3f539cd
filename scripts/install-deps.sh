#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quill need, only
# those that are missing. Safe to run again and again.
#   scripts/install-deps.sh build   what ./run.sh needs (native build)
#   scripts/install-deps.sh release what scripts/release.sh needs (the build's, and rpmbuild)
#   scripts/install-deps.sh test    everything ./test.sh needs
set -euo pipefail

BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  zlib1g-dev libstb-dev fonts-liberation2 fonts-dejavu-core zopfli
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
  libgtk-3-dev
)
# The .rpm is made by rpmbuild.
RELEASE_PACKAGES=(rpm)
TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev time
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev clang-14 libclang-rt-14-dev
  wine wine64 wine32:i386 xvfb xdotool x11-utils imagemagick locales
  python3 python3-pefile icoutils python3-pil python3-docx unrtf poppler-utils qpdf libjpeg-turbo-progs
  dbus-daemon at-spi2-core python3-pyatspi python3-gi gir1.2-gtk-3.0 xclip tesseract-ocr tesseract-ocr-rus openbox
  rpm rpm2cpio cpio desktop-file-utils
  fonts-paratype fonts-noto-core
  debootstrap qemu-system-x86 e2fsprogs
)

packages=("${BUILD_PACKAGES[@]}")
if [[ "${1:-build}" == release || "${1:-build}" == test ]]; then packages+=("${RELEASE_PACKAGES[@]}"); fi
if [[ "${1:-build}" == test ]]; then packages+=("${TEST_PACKAGES[@]}"); fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Wine tests run with a Russian locale (ANSI code page 1251); Wine also
# needs it to map Cyrillic file names.
if [[ "${1:-build}" == test ]] && ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
