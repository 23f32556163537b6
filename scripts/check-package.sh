#!/usr/bin/env bash
# Checks a Quarrow Debian package made by `cpack -G DEB`:
#   scripts/check-package.sh [--root DIR] build/quarrow_*.deb
# Lists its files and checks that the program, languages, desktop entry, icons and manual pages
# are there, that no binary carries a run-time search path, and runs desktop-file-validate and
# lintian where installed (lintian errors fail the check). With --root, installs the package
# with apt into DIR, a Debian 12 root made with `debootstrap bookworm DIR` (changed by this),
# and runs `quarrow-find --help` and `man quarrow-find` there.
set -euo pipefail

root=
if [[ ${1:-} == --root ]]; then
  root=$2
  shift 2
fi
deb=${1:?usage: check-package.sh [--root DIR] PACKAGE.deb}
deb=$(realpath "$deb")
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dpkg-deb --info "$deb"
dpkg-deb --contents "$deb" | tee "$work/contents"
dpkg-deb --extract "$deb" "$work/tree"

expected=(
  usr/bin/quarrow usr/bin/quarrow-find
  usr/share/applications/org.example.Quarrow.desktop
  usr/share/doc/quarrow/copyright usr/share/doc/quarrow/changelog.gz
  usr/share/man/man1/quarrow.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/org.example.Quarrow.png")
done
for language in English German French Spanish Russian; do
  expected+=("usr/share/quarrow/languages/$language.lng")
done
for path in "${expected[@]}"; do
  [[ -e $work/tree/$path ]] || fail "missing /$path"
done
compgen -G "$work/tree/usr/share/man/man1/quarrow-find.1*" > /dev/null ||
  fail "missing the manual page of quarrow-find"

for binary in "$work"/tree/usr/bin/*; do
  if readelf -d "$binary" | grep -E 'RPATH|RUNPATH'; then
    fail "$binary has a run-time search path"
  fi
done

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$work/tree/usr/share/applications/org.example.Quarrow.desktop" ||
    fail "desktop entry"
else
  echo "desktop-file-validate not installed: desktop entry not validated"
fi

if command -v lintian > /dev/null; then
  lintian --allow-root "$deb" | tee "$work/lintian" || true
  grep -q '^E:' "$work/lintian" && fail "lintian reports errors"
else
  echo "lintian not installed: package not linted"
fi

if [[ -n $root ]]; then
  cp "$deb" "$root/tmp/"
  name=$(basename "$deb")
  in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
  in_root apt-get update -qq
  # Manual pages are left out of minimal roots; let them in before man-db installs.
  rm -f "$root/etc/dpkg/dpkg.cfg.d/excludes"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    man-db "/tmp/$name"
  in_root quarrow-find --help || fail "quarrow-find --help in $root"
  in_root env MANPAGER=cat man quarrow-find | head -20 || fail "man quarrow-find in $root"
  in_root env MANPAGER=cat man quarrow | head -5 || fail "man quarrow in $root"
fi

if ((failed)); then
  echo "package check failed" >&2
  exit 1
fi
echo "package check passed"
