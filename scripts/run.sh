#!/usr/bin/env bash
# Installs what is missing, builds and starts Quarrow with any file and folder arguments.
# Without a display it starts under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$root/build/app/quarrow" "$@"
fi
exec "$root/build/app/quarrow" "$@"
