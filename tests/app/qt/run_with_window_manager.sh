#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280 x 1024) with a window manager that
# frames every window, as a desktop does: openbox, or the test's own late_frame_wm (given
# by its path), which sizes a window's frame only a while after mapping it.
# Usage: run_with_window_manager.sh openbox|LATE_FRAME_WM COMMAND [ARGUMENTS...]
# (exit 77: Xvfb or the window manager is missing)
set -euo pipefail
wm=$1
shift
for tool in Xvfb "$wm"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# In a sanitizer build: the X keyboard library hands strndup an unterminated buffer with its
# length, which is correct use but fails the strict string check.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan_system_libraries.supp:print_suppressions=0"

work=$(mktemp -d)
xvfb_pid= wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display_number || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display_number"
# Each window manager marks the moment it manages the screen.
if [ "$wm" = openbox ]; then
    HOME=$work XDG_CONFIG_HOME=$work openbox --startup "touch $work/ready" >"$work/wm.log" 2>&1 &
else
    "$wm" 250 "$work/ready" >"$work/wm.log" 2>&1 &
fi
wm_pid=$!
for _ in $(seq 100); do
    [ -e "$work/ready" ] && break
    sleep 0.1
done
[ -e "$work/ready" ] || { echo "the window manager did not start" >&2; cat "$work/wm.log" >&2; exit 1; }
"$@"
