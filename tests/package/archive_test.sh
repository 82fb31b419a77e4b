#!/usr/bin/env bash
# A release archive as its user meets it: unpacked into a fresh folder, the examples built
# against it with find_package alone (the Windows archive with the MinGW-w64 toolchain) and
# run from a folder with a Japanese name and a blank (Windows programs under Wine), their
# answers compared byte for byte; then tovrek-cli of the archive on the sample: summary,
# dump, reemit and the SVG preview.
#
# Usage: tests/package/archive_test.sh ARCHIVE [NATIVE_CLI]
#   NATIVE_CLI: for the Windows archive, the Linux tovrek-cli whose summary, dump and reemit
#   tovrek-cli.exe must give too.
set -euo pipefail
archive=$(realpath "$1")
native_cli=${2:+$(realpath "$2")}
source=$(realpath "$(dirname "$0")/../..")
data=$source/tests/data/examples
sample=$source/examples/JWC_TEMP.TXT

work=$(mktemp -d "${TMPDIR:-/tmp}/tovrek-archive.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "archive test: $*" >&2; exit 1; }

name=$(basename "$archive")
name=${name%.zip}
name=${name%.tar.gz}
(cd "$work" && cmake -E tar xf "$archive")
top=$work/$name
[ -d "$top" ] || fail "the archive holds no folder $name"

case $archive in
*.zip)
    exe=.exe
    run=(/usr/lib/wine/wine64)
    configure=(-DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchains/mingw-w64-x86_64.cmake"
               -Dtovrek_DIR="$top/lib/cmake/tovrek")
    WINEPREFIX=$(realpath -m "${TOVREK_WINEPREFIX:-$source/build/package/wineprefix}")
    export WINEPREFIX
    export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=ja_JP.UTF-8
    unset LC_ALL
    programs=(bin/Tovrek.exe bin/tovrek-cli.exe)
    ;;
*)
    exe=
    run=()
    configure=(-DCMAKE_PREFIX_PATH="$top")
    export TOVREK_ANSI_CODEPAGE=CP932
    programs=(bin/tovrek bin/tovrek-cli)
    ;;
esac

# What a user looks for, and no header beyond the public ones.
for file in "${programs[@]}" README.md LICENSE CHANGELOG.md include/JwwGaibu.h include/MyFunc.h \
    include/tovrek_version.h lib/libjwwgaibu.a lib/cmake/tovrek/tovrek-config.cmake \
    lib/pkgconfig/tovrek.pc examples/CMakeLists.txt examples/move_selection.cpp; do
    [ -f "$top/$file" ] || fail "missing $file"
done
headers=$(cd "$top/include" && ls)
expected_headers=$( (cd "$source/src/jwwgaibu/include" && ls; echo tovrek_version.h) | sort)
[ "$headers" = "$expected_headers" ] || fail "headers in include/: $headers"

# Windows programs that need nothing beyond the system's own DLLs, as the host's folder has.
if [ -n "$exe" ]; then
    for program in "${programs[@]}"; do
        bash "$source/tests/windows/system_imports_test.sh" x86_64-w64-mingw32-objdump \
            "$top/$program" >/dev/null || fail "$program needs DLLs Windows does not have"
    done
fi

# The examples, built from the archive alone.
cmake -S "$top/examples" -B "$work/examples-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "${configure[@]}" >/dev/null
cmake --build "$work/examples-build" >/dev/null

folder="$work/変換 テスト"
mkdir -p "$folder"
# check_example PROGRAM EXPECTED ARGUMENTS...
check_example() {
    local program=$1 expected=$2
    shift 2
    cp "$work/examples-build/$program$exe" "$folder/"
    if [ -n "$exe" ]; then
        bash "$source/tests/windows/system_imports_test.sh" x86_64-w64-mingw32-objdump \
            "$folder/$program$exe" >/dev/null || fail "$program needs DLLs Windows does not have"
    fi
    cp "$data/selection.txt" "$folder/JWC_TEMP.TXT"
    (cd "$work" && "${run[@]}" "$folder/$program$exe" "$@")
    cmp "$folder/JWC_TEMP.TXT" "$data/$expected" || fail "$program wrote another answer"
}
check_example move_selection move_selection.expected 100 -50
check_example put_on_layer put_on_layer.expected 3 a
check_example frame_selection frame_selection.expected 10

# tovrek-cli of the archive on the sample, in the same folder.
cli="$top/bin/tovrek-cli$exe"
cp "$sample" "$folder/JWC_TEMP.TXT"
cd "$folder"
"${run[@]}" "$cli" summary JWC_TEMP.TXT | tr -d '\r' >summary.txt
# The same from standard input, and decoded as CP932 by choice: bytes in, not text.
"${run[@]}" "$cli" summary --encoding cp932 - <JWC_TEMP.TXT | tr -d '\r' >summary-stdin.txt
cmp summary.txt summary-stdin.txt || fail "tovrek-cli reads standard input otherwise"
"${run[@]}" "$cli" dump JWC_TEMP.TXT | tr -d '\r' >dump.json
"${run[@]}" "$cli" reemit --curves JWC_TEMP.TXT reemitted.txt
"${run[@]}" "$cli" preview JWC_TEMP.TXT -o preview.svg
cmp preview.svg "$source/docs/sample-preview.svg" || fail "tovrek-cli drew another preview"
grep -q '"ZumenFile": "C:\\\\JWW\\\\サンプル' dump.json || fail "dump lacks the drawing's name"
[ "$(grep -c . summary.txt)" -gt 300 ] || fail "summary is short"
cmp -s reemitted.txt JWC_TEMP.TXT && fail "reemit wrote the input back unchanged"
if [ -z "$exe" ]; then
    QT_QPA_PLATFORM=offscreen "$cli" preview JWC_TEMP.TXT -o preview.png
    [ "$(head -c 4 preview.png | tail -c 3)" = PNG ] || fail "tovrek-cli drew no PNG"
    started=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$top/bin/tovrek" 2>&1 || true)
    [[ $started == *"no display"* ]] || fail "tovrek does not start: $started"
fi
if [ -n "$native_cli" ]; then
    mkdir native
    cp "$sample" native/JWC_TEMP.TXT
    (cd native &&
        "$native_cli" summary JWC_TEMP.TXT >summary.txt &&
        "$native_cli" dump JWC_TEMP.TXT >dump.json &&
        "$native_cli" reemit --curves JWC_TEMP.TXT reemitted.txt)
    for file in summary.txt dump.json reemitted.txt; do
        cmp "$file" "native/$file" || fail "$file differs from the native tovrek-cli's"
    done
fi
echo "archive test passed: $name"
