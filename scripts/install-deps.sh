#!/usr/bin/env bash
# Installs, with apt-get, only the Debian packages this project needs that are
# not installed yet. Every build and test path calls this first.
set -euo pipefail

PACKAGES=(
  # build tools
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-dev lld
  # the dependency check of scripts/test.sh
  python3
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # peer libraries the benchmarks compare against
  libssl-dev libexpat1-dev libpixman-1-dev libpugixml-dev libfmt-dev nettle-dev liblua5.4-dev
  # vector loops of software blending
  libhwy-dev
  # hash indexes of the archive and resource lookups (Abseil's flat hash map)
  libabsl-dev
  # data codecs
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libopenjp2-7-dev libvorbisidec-dev
  # window, OpenGL, input and audio host
  libsdl2-dev libepoxy-dev libgl-dev libgl1-mesa-dri libsndfile1-dev libopenmpt-dev
  # sound synthesis and spoken voices for the data tools
  python3 sox espeak-ng
  # font rendering and vector drawing for the data tools
  libfreetype-dev fonts-dejavu-core libcairo2-dev
  # headless display for window and OpenGL tests
  xvfb xauth
  # the scripted player's pointer and key events (XTest)
  libxtst-dev
  # validators of the installed menu entry and metainfo; the Debian package's
  # library dependencies (dpkg-shlibdeps)
  desktop-file-utils appstream dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
