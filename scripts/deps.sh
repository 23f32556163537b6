#!/usr/bin/env bash
# Installs the Debian 12 packages Quarrow needs to build, run, test and benchmark.
# Safe to run again: apt-get skips what is there.
set -euo pipefail
packages=(
  build-essential binutils cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-svg-dev libgl-dev
  libraw-dev libmagick++-6.q16-dev libtiff-dev imagemagick
  zlib1g-dev # the SVG probe inflates .svgz
  file # cpack -G DEB: dependencies from the libraries the binaries link
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core
  locales # the definitions tests compile a Turkish locale from (tests/common/inlocale.sh)
  dosfstools fusefat   # a FAT file system for the export's tests of names without case
  libimage-exiftool-perl python3-pil libvips-tools   # what bench/run-bench.sh compares with
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
