#!/usr/bin/env bash
# The ready transformation folders of the Windows zip, started as the host starts them: the
# unpacked zip copied into a folder with a Japanese name and a blank, every batch file of it
# run by Wine's `cmd /c NAME.bat` in its own folder beside the sample JWC_TEMP.TXT. Each
# must end with status 0 and leave an answer other than "hq" that the Linux tovrek-cli's
# `check --answer` accepts. Then each folder of a known transformation is copied on its own
# into another such folder and run on the examples' fixture, its answer compared byte for
# byte with the C++ example's.
#
# There is no Windows Python under Wine: "py" and "python" on the PATH of these runs are
# python_standin.exe, which runs Debian's /usr/bin/python3 in their place. Everything else
# (cmd, the batch file, the pipeline, tovrek-cli.exe) is the Windows side as shipped.
#
# Usage: tests/package/windows_folders_test.sh ARCHIVE.zip NATIVE_CLI
set -euo pipefail
archive=$(realpath "$1")
native_cli=$(realpath "$2")
source=$(realpath "$(dirname "$0")/../..")
data=$source/tests/data/examples
sample=$source/examples/JWC_TEMP.TXT

work=$(mktemp -d "${TMPDIR:-/tmp}/tovrek-folders.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "windows folders test: $*" >&2; exit 1; }

WINEPREFIX=$(realpath -m "${TOVREK_WINEPREFIX:-$source/build/package/wineprefix}")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=ja_JP.UTF-8
unset LC_ALL
wine=/usr/lib/wine/wine64

# The Python stand-in, on the PATH Wine gives its programs (drive Z: is the Linux root).
standin=$work/standin
mkdir -p "$standin"
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -Werror -municode -static -o "$standin/py.exe" \
    "$source/tests/package/python_standin.cpp"
cp "$standin/py.exe" "$standin/python.exe"
cp "$source/tests/package/python_standin.sh" "$standin/"
export WINEPATH="Z:${standin//\//\\}"

name=$(basename "$archive" .zip)
(cd "$work" && cmake -E tar xf "$archive")
kit="$work/配布 キット/$name"
mkdir -p "$(dirname "$kit")"
cp -r "$work/$name" "$kit"

# run_folder FOLDER BATCH: runs FOLDER/BATCH as the host does; its status must be 0.
run_folder() {
    local status=0
    (cd "$1" && "$wine" cmd /c "$2") || status=$?
    [ "$status" -eq 0 ] || fail "$2 in $1 ended with status $status"
}

# check_answer FOLDER BATCH HOST_FILE: the answer is not "hq" and check accepts it.
check_answer() {
    local answer="$1/JWC_TEMP.TXT" report
    [ "$(tr -d '\r\n' <"$answer")" != hq ] || fail "$2 answered \"hq\""
    report=$("$native_cli" check "$3" --answer "$answer" | tail -1) ||
        fail "check refuses the answer of $2: $report"
    grep -q ": 0 lines the output interface could not have written; adds [a-z0-9]" \
        <<<"$report" || fail "the answer of $2 is not what the output interface writes: $report"
}

batches=()
while IFS= read -r -d '' batch; do batches+=("$batch"); done \
    < <(find "$kit" -name '*.bat' -print0 | sort -z)
[ ${#batches[@]} -ge 3 ] || fail "the zip holds ${#batches[@]} batch files, not the three routes"
for batch in "${batches[@]}"; do
    folder=$(dirname "$batch")
    cp "$sample" "$folder/JWC_TEMP.TXT"
    run_folder "$folder" "$(basename "$batch")"
    check_answer "$folder" "$(basename "$batch")" "$sample"
    for program in "$folder"/*.exe; do
        bash "$source/tests/app/win32/system_imports_test.sh" x86_64-w64-mingw32-objdump \
            "$program" >/dev/null || fail "$program needs DLLs Windows does not have"
    done
done

# FOLDER BATCH EXPECTED: each route's folder, copied out of the kit alone, gives the answer
# of the C++ example it stands for.
elsewhere="$work/ホスト フォルダ"
while read -r route batch expected; do
    [ -f "$kit/examples/windows/$route/$batch" ] || fail "missing examples/windows/$route/$batch"
    rm -rf "$elsewhere"
    mkdir -p "$elsewhere"
    cp -r "$kit/examples/windows/$route" "$elsewhere/"
    cp "$data/selection.txt" "$elsewhere/$route/JWC_TEMP.TXT"
    run_folder "$elsewhere/$route" "$batch"
    cmp "$elsewhere/$route/JWC_TEMP.TXT" "$data/$expected" ||
        fail "$route/$batch wrote another answer than $expected"
done <<'EOF'
cpp slide_right_down.bat move_selection.expected
calls put_on_layer_3A.bat put_on_layer.expected
python frame_10mm.bat frame_selection.expected
EOF
echo "windows folders test passed: ${#batches[@]} batch files"
