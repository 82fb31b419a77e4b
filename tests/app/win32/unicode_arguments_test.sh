#!/usr/bin/env bash
# tovrek-cli.exe and an example transformation under Wine in code page 932, given Japanese
# file names with blanks, relative, absolute with a drive letter and as Unix paths (rooted
# on the current drive), for every file they read and write. The cases run from one batch
# file (written in code page 932, as an author's batch file is) in a single start of Wine;
# every output is compared byte for byte with the fixtures and with the native tovrek-cli
# run on the same names; the folders must hold exactly the names asked for afterwards. On a
# console, messages and the summary must read as their text.
#
# Usage: unicode_arguments_test.sh TOVREK_CLI_EXE PUT_ON_LAYER_EXE SOURCE_DIR [NATIVE_CLI]
# Environment: WINE, WINEPREFIX (an existing prefix), LANG=ja_JP.UTF-8 for code page 932.
set -euo pipefail

cli_exe=$(realpath "$1")
example_exe=$(realpath "$2")
source=$(realpath "$3")
native=${4:-}
[ -n "$native" ] && [ -x "$native" ] && native=$(realpath "$native") || native=
wine=${WINE:-/usr/lib/wine/wine64}
runner=$source/cmake/run_under_wine.sh
sample=$source/examples/JWC_TEMP.TXT
data=$source/tests/data

work=$(mktemp -d "${TMPDIR:-/tmp}/tovrek-unicode.XXXXXX")
trap 'rm -rf "$work"' EXIT
folder="$work/図面 フォルダ"  # the working folder of the cases
mkdir -p "$folder/出力 先" "$folder/out" "$work/配置 変換"
# The same folder as Windows names it (Wine's Z: drive is the root of the file system).
drive_folder="Z:$(printf '%s' "$folder" | tr / '\\')"
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

cp "$cli_exe" "$folder/tovrek-cli.exe"
cp "$sample" "$folder/図面 1.TXT"
cp "$data/examples/selection.txt" "$folder/選択 範囲.TXT"
cp "$data/examples/selection.txt" "$folder/答え 図面.TXT"
cp "$data/calls/put_on_layer.json" "$folder/呼び出し.json"
# A Ctrl+Z byte, which ends a text-mode read on Windows, with lines after it.
{ cat "$data/examples/selection.txt"; printf 'ch 0 0 1 0 "a\x1ab\r\nci 0 0 5\r\n'; } >"$folder/制御 文字.TXT"
cp "$example_exe" "$work/配置 変換/put_on_layer.exe"
cp "$data/examples/selection.txt" "$work/配置 変換/JWC_TEMP.TXT"

# The batch file: each case writes its standard output and error under out\ and its exit
# status into status.txt as "name:status:".
bat=$work/cases.utf8
printf '@echo off\r\necho running the cases\r\n' >"$bat"
add_case() {  # name arguments (as cmd reads them)
    local name=$1
    shift
    printf 'tovrek-cli.exe %s >"out\\%s.out" 2>"out\\%s.err"\r\necho %s:%%ERRORLEVEL%%:>>status.txt\r\n' \
        "$*" "$name" "$name" "$name" >>"$bat"
}
add_case summary 'summary "図面 1.TXT"'
add_case summary_stdin 'summary - <"図面 1.TXT"'
add_case dump_control 'dump "制御 文字.TXT"'
add_case dump_control_stdin 'dump - <"制御 文字.TXT"'
add_case dump_drive "dump \"$drive_folder\\図面 1.TXT\""
add_case check_unix "check \"$folder/図面 1.TXT\""
add_case reemit_relative 'reemit --curves "図面 1.TXT" "出力 先\再出力 結果.txt"'
add_case reemit_drive "reemit \"図面 1.TXT\" \"$drive_folder\\出力 先\\再出力 絶対.txt\""
add_case reemit_stdout 'reemit --curves "図面 1.TXT" -'
add_case preview "preview \"図面 1.TXT\" -o \"出力 先\\図 プレビュー.svg\" -o \"$drive_folder\\出力 先\\図 絶対.svg\""
add_case answer_unix_calls "answer \"選択 範囲.TXT\" \"$folder/呼び出し.json\" -o \"出力 先\\回答 結果.txt\""
add_case answer_drive "answer \"$drive_folder\\選択 範囲.TXT\" \"$drive_folder\\呼び出し.json\" -o \"$folder/出力 先/回答 絶対.txt\""
add_case answer_in_place 'answer "答え 図面.TXT" "呼び出し.json"'
add_case check_answer 'check "選択 範囲.TXT" --answer "出力 先\回答 結果.txt"'
add_case preview_answer 'preview "選択 範囲.TXT" --answer "出力 先\回答 結果.txt" -o "出力 先\回答 図.svg"'
add_case missing_input 'summary "無い 図面.TXT"'
add_case missing_calls 'answer "選択 範囲.TXT" "無い 呼び出し.json" -o "出力 先\無い 回答.txt"'
add_case unwritable_preview "preview \"図面 1.TXT\" -o \"$drive_folder\\無い フォルダ\\図.svg\""
add_case unwritable_reemit 'reemit "図面 1.TXT" "無い フォルダ\再出力.txt"'
add_case unwritable_answer 'answer "選択 範囲.TXT" "呼び出し.json" -o "無い フォルダ\回答.txt"'
# The example transformation in its own folder, named group and a bad name.
printf 'pushd "..\\配置 変換"\r\nput_on_layer.exe 配置 a 2>nul\r\necho put_on_layer:%%ERRORLEVEL%%:>>"%s\\status.txt"\r\ncopy /y JWC_TEMP.TXT 配置結果.txt >nul\r\ncopy /y "%s\\選択 範囲.TXT" JWC_TEMP.TXT >nul\r\nput_on_layer.exe 無い a 2>nul\r\necho put_on_layer_unknown:%%ERRORLEVEL%%:>>"%s\\status.txt"\r\npopd\r\nexit /b 0\r\n' \
    "$drive_folder" "$drive_folder" "$drive_folder" >>"$bat"
iconv -f UTF-8 -t CP932 "$bat" >"$folder/cases.bat"

(cd "$folder" && bash "$runner" "$wine" cmd /c cases.bat) || fail "the batch file did not run"

status_of() { sed -n "s/^$1:\(-\?[0-9]*\):\r\?$/\1/p" "$folder/status.txt"; }
expect_status() {  # case status
    local got
    got=$(status_of "$1")
    [ "$got" = "$2" ] || fail "$1: exit status '$got', expected $2 ($(cat "$folder/out/$1.err" 2>/dev/null))"
}
expect_same() {  # what file expected
    cmp -s "$2" "$3" || fail "$1: $(basename "$2") differs from $(basename "$3")"
}
expect_message() {  # case text...
    local name=$1
    shift
    for text in "$@"; do
        grep -qF -- "$text" "$folder/out/$name.err" ||
            fail "$name: the message lacks '$text': $(cat "$folder/out/$name.err")"
    done
}

for name in summary summary_stdin dump_control dump_control_stdin dump_drive check_unix reemit_relative reemit_drive reemit_stdout \
    preview answer_unix_calls answer_drive answer_in_place check_answer preview_answer; do
    expect_status "$name" 0
done
for name in missing_input missing_calls unwritable_preview unwritable_reemit unwritable_answer; do
    expect_status "$name" 2
done
expect_status put_on_layer 0
expect_status put_on_layer_unknown 2

out=$folder/out
results=$folder/出力\ 先
expect_same "summary from standard input" "$out/summary_stdin.out" "$out/summary.out"
expect_same "dump from standard input" "$out/dump_control_stdin.out" "$out/dump_control.out"
grep -q '"EntCircN": 2' "$out/dump_control.out" || fail "dump stopped at the Ctrl+Z byte"
expect_same "reemit to standard output" "$out/reemit_stdout.out" "$results/再出力 結果.txt"
expect_same "preview" "$results/図 プレビュー.svg" "$source/docs/sample-preview.svg"
expect_same "preview, drive letter" "$results/図 絶対.svg" "$source/docs/sample-preview.svg"
for answer in "$results/回答 結果.txt" "$results/回答 絶対.txt" "$folder/答え 図面.TXT"; do
    expect_same "answer" "$answer" "$data/examples/put_on_layer.expected"
done
expect_same "put_on_layer 配置 a" "$work/配置 変換/配置結果.txt" "$data/examples/put_on_named_group.expected"
expect_same "put_on_layer with an unknown name" "$work/配置 変換/JWC_TEMP.TXT" <(printf 'hq\r\n')

# Messages name the file as given, in UTF-8, with the system's reason.
expect_message missing_input "tovrek-cli: no such exchange file: 無い 図面.TXT"
expect_message missing_calls "無い 呼び出し.json: "
expect_message unwritable_preview "cannot write $drive_folder\\無い フォルダ\\図.svg: "
expect_message unwritable_reemit "cannot write 無い フォルダ\\再出力.txt: "
expect_message unwritable_answer "cannot write 無い フォルダ\\回答.txt: "

# Nothing written under any other name (a mangled one), inside the folders or beside them.
listing=$(cd "$work" && find . -mindepth 1 ! -path './図面 フォルダ/out/*' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<'EOF'
./cases.utf8
./図面 フォルダ
./図面 フォルダ/cases.bat
./図面 フォルダ/out
./図面 フォルダ/status.txt
./図面 フォルダ/tovrek-cli.exe
./図面 フォルダ/呼び出し.json
./図面 フォルダ/図面 1.TXT
./図面 フォルダ/答え 図面.TXT
./図面 フォルダ/選択 範囲.TXT
./図面 フォルダ/制御 文字.TXT
./図面 フォルダ/出力 先
./図面 フォルダ/出力 先/再出力 結果.txt
./図面 フォルダ/出力 先/再出力 絶対.txt
./図面 フォルダ/出力 先/図 プレビュー.svg
./図面 フォルダ/出力 先/図 絶対.svg
./図面 フォルダ/出力 先/回答 結果.txt
./図面 フォルダ/出力 先/回答 絶対.txt
./図面 フォルダ/出力 先/回答 図.svg
./配置 変換
./配置 変換/JWC_TEMP.TXT
./配置 変換/put_on_layer.exe
./配置 変換/配置結果.txt
EOF
)
[ "$listing" = "$expected" ] || fail "the folders hold other names:
$(diff <(echo "$expected") <(echo "$listing") || true)"

# A name outside code page 932 (no batch file in that code page can hold it): reemit from and
# to such names, straight from Wine's command line.
(cd "$folder" && cp "図面 1.TXT" "도면 ü.TXT" &&
    bash "$runner" "$wine" tovrek-cli.exe reemit --curves "도면 ü.TXT" "출력 ü.txt" &&
    echo done) >/dev/null || fail "reemit of a name outside code page 932 failed"
expect_same "reemit of a name outside code page 932" "$folder/출력 ü.txt" "$results/再出力 結果.txt"

# A console (Wine makes one on a terminal; script gives it a terminal): messages and the
# summary are written to it as UTF-16 text and reach the terminal as the text itself.
if command -v script >/dev/null; then
    printf '@echo off\r\ntovrek-cli.exe summary "無い 図面.TXT"\r\ntovrek-cli.exe summary "図面 1.TXT"\r\n' |
        iconv -f UTF-8 -t CP932 >"$folder/console.bat"
    for attempt in 1 2 3; do
        shown=$(cd "$folder" && timeout 60 script -qec "$wine cmd /c console.bat" /dev/null \
            </dev/null | sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r' || true)
        [ -n "$shown" ] && break
    done
    [[ $shown == *"tovrek-cli: no such exchange file: 無い 図面.TXT"* ]] ||
        fail "a message on a console reads: $shown"
    [[ $shown == *"$(head -n 1 "$out/summary.out")"* ]] ||
        fail "the summary on a console reads: $(head -n 2 <<<"$shown")"
else
    echo "script is not installed: the console is not checked"
fi

# The native tovrek-cli on the same files and names gives the same bytes.
if [ -n "$native" ]; then
    mkdir "$work/native"
    n=$work/native
    (cd "$folder" &&
        "$native" summary "図面 1.TXT" >"$n/summary.out" &&
        "$native" dump "$folder/図面 1.TXT" >"$n/dump_drive.out" &&
        "$native" dump "制御 文字.TXT" >"$n/dump_control.out" &&
        { "$native" check "$folder/図面 1.TXT" >"$n/check_unix.out" || true; } &&
        "$native" reemit --curves "図面 1.TXT" "$n/reemit_curves.txt" &&
        "$native" reemit "図面 1.TXT" "$n/reemit.txt" &&
        { "$native" check "選択 範囲.TXT" --answer "出力 先/回答 結果.txt" >"$n/check_answer.out" || true; } &&
        "$native" preview "選択 範囲.TXT" --answer "出力 先/回答 結果.txt" -o "$n/answer.svg") ||
        fail "the native tovrek-cli failed"
    for name in summary dump_drive dump_control check_unix; do
        expect_same "$name against the native tovrek-cli" "$out/$name.out" "$n/$name.out"
    done
    # check names its files as given: the Windows run wrote the answer's name with "\".
    sed 's|出力 先\\回答|出力 先/回答|' "$out/check_answer.out" >"$n/check_answer.windows"
    expect_same "check --answer against the native tovrek-cli" "$n/check_answer.windows" "$n/check_answer.out"
    expect_same "reemit --curves against the native tovrek-cli" "$results/再出力 結果.txt" "$n/reemit_curves.txt"
    expect_same "reemit against the native tovrek-cli" "$results/再出力 絶対.txt" "$n/reemit.txt"
    expect_same "preview --answer against the native tovrek-cli" "$results/回答 図.svg" "$n/answer.svg"
else
    echo "no native tovrek-cli given: compared with the fixtures only"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
