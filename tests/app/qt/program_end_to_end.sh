#!/usr/bin/env bash
# The real program under a virtual X server: copied into a folder whose name holds Japanese
# and a blank and started from another working folder, it reads JWC_TEMP.TXT beside itself;
# Alt+Y answers "hq" there, Esc leaves the file byte for byte as it was, and the placement
# file appears beside the program after every close.
# Usage: program_end_to_end.sh PROGRAM SAMPLE   (exit 77: the tools for it are missing)
set -euo pipefail
program=$1
sample=$2
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# In a sanitizer build: the X keyboard library hands strndup an unterminated buffer with its
# length, which is correct use but fails the strict string check.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan_system_libraries.supp:print_suppressions=0"

work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

# An X server of its own, on the display number it reports itself: a number chosen before the
# server starts (xvfb-run -a) can be taken meanwhile by another test's server.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display_number || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display_number"
folder="$work/図面 変換"
mkdir -p "$folder" "$work/elsewhere"
cp "$program" "$folder/tovrek"

# Starts the program, waits for its window, sends one key and waits for the program to end.
run_with_key() {
    (cd "$work/elsewhere" && timeout 45 bash -c '
        "$1" & pid=$!
        wid=
        for _ in $(seq 100); do
            wid=$(xdotool search --name "^Tovrek" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
            sleep 0.1
        done
        [ -n "$wid" ] || { echo "no window appeared"; kill "$pid"; exit 1; }
        # On a busy machine a key sent before the window has taken the focus is lost:
        # send it again until the program ends.
        for _ in $(seq 15); do
            sleep 0.3
            xdotool windowfocus --sync "$wid" 2>/dev/null
            xdotool key --window "$wid" "$2" 2>/dev/null
            for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.1; done
        done
        wait "$pid"' _ "$folder/tovrek" "$1")
}

fail() { echo "FAILED: $*"; exit 1; }

cp "$sample" "$folder/JWC_TEMP.TXT"
run_with_key Escape
cmp -s "$sample" "$folder/JWC_TEMP.TXT" || fail "Esc changed the exchange file"
[ -f "$folder/tovrek.dat" ] || fail "no placement file beside the program after Esc"
[ ! -e "$work/elsewhere/tovrek.dat" ] || fail "placement file in the working folder"
printf '\xEF\xBB\xBF50\r\n50\r\n320\r\n240\r\n161\r\n' > "$work/expected.dat"
cmp -s "$work/expected.dat" "$folder/tovrek.dat" ||
    fail "first-run placement: $(od -c "$folder/tovrek.dat")"

run_with_key alt+y
printf 'hq\r\n' > "$work/expected.txt"
cmp -s "$work/expected.txt" "$folder/JWC_TEMP.TXT" ||
    fail "Alt+Y wrote: $(od -c "$folder/JWC_TEMP.TXT")"
[ ! -e "$work/elsewhere/JWC_TEMP.TXT" ] || fail "exchange file written into the working folder"
echo "passed"
