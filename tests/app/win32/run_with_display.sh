#!/usr/bin/env bash
# Runs a command with DISPLAY set to an X server of its own (Xvfb, 1280 x 1024, no window
# manager) and the Wine prefix's server started afresh on that display.
# Usage: run_with_display.sh COMMAND [ARGUMENTS...]
# Environment: WINEPREFIX, WINESERVER; the test runs alone (no other program of the prefix).
set -euo pipefail
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}

log=$(mktemp)
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$log"' EXIT
read -r -t 20 -u "$display_fd" display_number || { cat "$log" >&2; exit 1; }
export DISPLAY=":$display_number"
# The prefix's desktop belongs to the display its server was started with.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
"$@"
