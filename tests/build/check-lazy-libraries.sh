#!/usr/bin/env bash
# Fails when an executable under BUILD_DIR needs LibRaw, ImageMagick or libtiff at start-up:
# only the image reader's modules (BUILD_DIR/modules) may link them, so that a program maps
# them when a run first needs them. Also fails when a module does not link its library, which
# would leave the installed package without the dependency.
#
#   tests/build/check-lazy-libraries.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-lazy-libraries.sh BUILD_DIR}
libraries='\[(libraw|libMagick|libtiff)'
checked=0
bad=0
while IFS= read -r -d '' file; do
    readelf -h "$file" >/dev/null 2>&1 || continue
    checked=$((checked + 1))
    if needed=$(readelf -d "$file" | grep -E "NEEDED.*$libraries"); then
        echo "$file needs at start-up:"
        echo "$needed"
        bad=1
    fi
done < <(find "$build" \( -path "$build/CMakeFiles" -o -path "$build/modules" \) -prune -o \
    -type f -perm -u+x -print0)
if ((checked == 0)); then
    echo "no executable found under $build"
    exit 1
fi
for module in raw:libraw magick:libMagick; do
    file=$build/modules/quarrow_${module%%:*}.so
    if ! readelf -d "$file" 2>/dev/null | grep -q "NEEDED.*\[${module#*:}"; then
        echo "$file is missing or does not link ${module#*:}"
        bad=1
    fi
done
echo "$checked executables checked"
exit $bad
