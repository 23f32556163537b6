#!/usr/bin/env bash
# Fails when an executable or shared library under BUILD_DIR would look for libraries in the
# current folder or in a relative one: an empty entry or a relative path in its RUNPATH or
# RPATH. Absolute folders and $ORIGIN-based ones are fine.
#
#   tests/build/check-runpath.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-runpath.sh BUILD_DIR}
checked=0
bad=0
while IFS= read -r -d '' file; do
    readelf -h "$file" >/dev/null 2>&1 || continue
    checked=$((checked + 1))
    while IFS= read -r path; do
        entries=()
        IFS=: read -r -a entries <<<"$path"
        # A leading, trailing or doubled ':' is an empty entry too.
        if [[ -z $path || $path == :* || $path == *: || $path == *::* ]]; then
            echo "$file: empty search path entry in [$path]"
            bad=1
        fi
        for entry in "${entries[@]}"; do
            if [[ -n $entry && $entry != /* && $entry != '$ORIGIN'* && $entry != '${ORIGIN}'* ]]; then
                echo "$file: relative search path entry '$entry'"
                bad=1
            fi
        done
    done < <(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f \( -perm -u+x -o -name '*.so*' \) -print0)
if ((checked == 0)); then
    echo "no executable or library found under $build"
    exit 1
fi
echo "$checked executables and libraries checked"
exit $bad
