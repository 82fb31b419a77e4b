#!/usr/bin/env bash
# Tovrek.exe as the host runs it: under Wine on an X server of its own, started in a folder
# whose name holds Japanese characters and a blank, with a Shift-JIS exchange file beside it,
# and driven with xdotool as a user would. Checks the caption, what OK, Enter, Cancel, Esc
# and Alt+F4 do to the exchange file, the placement file and its restoring, and that a
# drawing name of a megabyte leaves the window answering; leaves a screenshot of the window.
#
# Usage: tovrek_exe_test.sh TOVREK_EXE EXCHANGE_FILE SCREENSHOT_PNG
# Environment: WINE, WINEPREFIX (an existing prefix), LANG=ja_JP.UTF-8 for code page 932.
set -euo pipefail

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

exe=$1
exchange=$2
screenshot=$3
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}
caption='Tovrek - 取り込みテスト（４）'

work=$(mktemp -d)
folder="$work/取り込み テスト"
mkdir -p "$folder"
cp "$exe" "$folder/Tovrek.exe"
xvfb_pid=
tovrek_pid=
failures=0

cleanup() {
    [ -n "$tovrek_pid" ] && kill "$tovrek_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# An X server of our own on a free display; no window manager, so no window has a frame.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display_number || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display_number"
# The prefix's desktop belongs to the display its server was started with: start afresh on
# ours (the test runs alone, so no other program of the prefix is running).
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w

window=
# Starts Tovrek.exe in its folder and waits for its window.
start_tovrek() {
    (cd "$folder" && exec "$wine" ./Tovrek.exe) >"$work/wine.log" 2>&1 &
    tovrek_pid=$!
    window=
    for _ in $(seq 1 200); do
        window=$(xdotool search --onlyvisible --name '^Tovrek' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window appeared" >&2; cat "$work/wine.log" >&2; exit 1; }
    xdotool windowfocus --sync "$window"
    sleep 0.3  # the window takes its focus after it is shown
}

# Waits until the program has ended by itself.
wait_for_exit() {
    for _ in $(seq 1 100); do
        kill -0 "$tovrek_pid" 2>/dev/null || { wait "$tovrek_pid" || true; tovrek_pid=; return 0; }
        sleep 0.1
    done
    fail "$1: the program did not end"
    kill "$tovrek_pid" 2>/dev/null || true
    wait "$tovrek_pid" 2>/dev/null || true
    tovrek_pid=
}

expect_bytes() {  # what file expected_bytes_printf_format
    local expected
    expected=$(printf "$3" | od -An -tx1)
    local actual
    actual=$(od -An -tx1 <"$2" 2>/dev/null || echo "(missing)")
    [ "$actual" = "$expected" ] || fail "$1: $(basename "$2") holds$actual, expected$expected"
}

expect_unchanged() {  # what
    cmp -s "$exchange" "$folder/JWC_TEMP.TXT" || fail "$1: the exchange file changed"
}

# Runs the program on a fresh copy of the exchange file, presses the keys, waits for the end.
run_keys() {  # what keys...
    local what=$1
    shift
    cp "$exchange" "$folder/JWC_TEMP.TXT"
    start_tovrek
    xdotool key --delay 150 "$@"
    wait_for_exit "$what"
}

# First run, no placement file: the caption, then OK with Alt+Y writes "hq".
rm -f "$folder/Tovrek.dat"
cp "$exchange" "$folder/JWC_TEMP.TXT"
start_tovrek
name=$(xdotool getwindowname "$window")
[ "$name" = "$caption" ] || fail "caption is '$name'"
eval "$(xdotool getwindowgeometry --shell "$window")"
first_x=$X first_y=$Y first_width=$WIDTH first_height=$HEIGHT
xdotool key alt+y
wait_for_exit "Alt+Y"
expect_bytes "Alt+Y" "$folder/JWC_TEMP.TXT" 'hq\r\n'
# The defaults (50, 50), 320 x 240 and the memo's 161 pixels, as UTF-8 with a mark, CR LF.
expect_bytes "first placement" "$folder/Tovrek.dat" '\xef\xbb\xbf50\r\n50\r\n320\r\n240\r\n161\r\n'

# Enter on the memo makes a line break there; from the grid it presses OK.
cp "$exchange" "$folder/JWC_TEMP.TXT"
start_tovrek
xdotool key Return
sleep 0.5
kill -0 "$tovrek_pid" 2>/dev/null || fail "Enter in the memo ended the program"
xdotool key --delay 150 Tab Return
wait_for_exit "Enter"
expect_bytes "Enter" "$folder/JWC_TEMP.TXT" 'hq\r\n'

# Every other way out leaves the exchange file as the host wrote it.
run_keys "Esc" Escape
expect_unchanged "Esc"
run_keys "Alt+N" alt+n
expect_unchanged "Alt+N"
run_keys "Alt+F4" alt+F4
expect_unchanged "Alt+F4"
# Tab from the memo to the grid, OK and Cancel; Enter then presses Cancel.
run_keys "Enter on Cancel" Tab Tab Tab Return
expect_unchanged "Enter on Cancel"

# A second start restores the placement (and saves it unchanged on Cancel).
printf '\xef\xbb\xbf120\r\n90\r\n640\r\n480\r\n200\r\n' >"$folder/Tovrek.dat"
cp "$exchange" "$folder/JWC_TEMP.TXT"
start_tovrek
eval "$(xdotool getwindowgeometry --shell "$window")"
# Without a window manager the X window is the client area: compare with the first run.
[ $((X - first_x)) -eq 70 ] && [ $((Y - first_y)) -eq 40 ] ||
    fail "restored position moved by $((X - first_x)),$((Y - first_y)), expected 70,40"
[ $((WIDTH - first_width)) -eq 320 ] && [ $((HEIGHT - first_height)) -eq 240 ] ||
    fail "restored size grew by $((WIDTH - first_width))x$((HEIGHT - first_height)), expected 320x240"
mkdir -p "$(dirname "$screenshot")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$screenshot" ||
    fail "no screenshot"
xdotool key Escape
wait_for_exit "Esc after restoring"
expect_bytes "placement after restoring" "$folder/Tovrek.dat" \
    '\xef\xbb\xbf120\r\n90\r\n640\r\n480\r\n200\r\n'
expect_unchanged "Esc after restoring"

# No exchange file at all: the window still opens, and OK creates the file with "hq".
rm -f "$folder/JWC_TEMP.TXT"
start_tovrek
xdotool key alt+y
wait_for_exit "OK without an exchange file"
expect_bytes "OK without an exchange file" "$folder/JWC_TEMP.TXT" 'hq\r\n'

# A drawing name of a megabyte (図面abcd over and over): the window opens on it and answers at
# once; a click into the memo and typing there leave the exchange file alone, Esc ends it.
long="$work/long name.txt"
{
    printf 'file='
    (set +o pipefail; yes $'\x90\x7D\x96\xCAabcd' | tr -d '\n' | head -c 1048576)
    printf '\r\nhp3ln 12.5 -3\r\n'
} >"$long"
cp "$long" "$folder/JWC_TEMP.TXT"
start_tovrek
xdotool mousemove --window "$window" 40 40 click 1
xdotool key --delay 50 ctrl+End Return x Escape
wait_for_exit "Esc with a drawing name of a megabyte"
cmp -s "$long" "$folder/JWC_TEMP.TXT" || fail "a drawing name of a megabyte: the exchange file changed"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed; screenshot: $screenshot"
