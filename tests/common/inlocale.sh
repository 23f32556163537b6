#!/bin/sh
# Usage: inlocale.sh LOCALE PROGRAM [ARG]...
# Runs PROGRAM under LOCALE (say tr_TR.UTF-8), compiled for this run into a temporary folder
# with localedef, so the machine needs no locale installed. Exits 77 (skipped) where the
# locale cannot be made.
set -u
locale=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/quarrow-locale-XXXXXX") || exit 77
trap 'rm -rf "$dir"' EXIT
name=${locale%%.*}
charmap=${locale#*.}
if ! command -v localedef >/dev/null 2>&1 ||
    ! localedef -i "$name" -f "$charmap" "$dir/$locale" >/dev/null 2>&1; then
    echo "SKIP: localedef cannot make the $locale locale here"
    exit 77
fi
LOCPATH=$dir LANG=$locale LC_ALL=$locale "$@"
