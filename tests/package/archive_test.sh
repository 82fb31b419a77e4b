#!/usr/bin/env bash
# A release archive as its user meets it, unpacked into a folder with a Japanese name and a
# blank:
# - it is a whole kit: the public headers alone under include/tovrek/, every file of docs/
#   and examples/, and every relative link of its Markdown files resolves inside it;
# - a transformation of an author's own, one file, builds against it with nothing but
#   find_package and target_link_libraries, and with `pkg-config --cflags --libs` (the
#   Windows archive with a toolchain file that names only the MinGW-w64 compilers, and no
#   flags of the author's: the package links the runtime statically); the examples build
#   the same way;
# - every Windows program imports the system's DLLs only; all of them run from a folder
#   with a Japanese name and a blank (under Wine), their answers compared byte for byte;
# - tovrek-cli of the archive on the sample: summary, dump, reemit and the SVG preview.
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
unpacked="$work/配布 キット"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$archive")
top=$unpacked/$name
[ -d "$top" ] || fail "the archive holds no folder $name"

case $archive in
*.zip)
    exe=.exe
    run=(/usr/lib/wine/wine64)
    # The compilers and nothing else: whatever keeps the runtime DLLs away must come from
    # the package.
    cat >"$work/mingw-compilers-only.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
TOOLCHAIN
    configure=(-DCMAKE_TOOLCHAIN_FILE="$work/mingw-compilers-only.cmake")
    cxx=x86_64-w64-mingw32-g++-posix
    WINEPREFIX=$(realpath -m "${TOVREK_WINEPREFIX:-$source/build/package/wineprefix}")
    export WINEPREFIX
    export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=ja_JP.UTF-8
    unset LC_ALL
    programs=(bin/Tovrek.exe bin/tovrek-cli.exe)
    ;;
*)
    exe=
    run=()
    configure=()
    cxx=c++
    export TOVREK_ANSI_CODEPAGE=CP932
    programs=(bin/tovrek bin/tovrek-cli)
    ;;
esac

# What a user looks for, and no header beyond the public ones, in their own folder.
for file in "${programs[@]}" README.md LICENSE CHANGELOG.md include/tovrek/JwwGaibu.h \
    include/tovrek/MyFunc.h include/tovrek/tovrek_version.h lib/libjwwgaibu.a \
    lib/cmake/tovrek/tovrek-config.cmake lib/pkgconfig/tovrek.pc; do
    [ -f "$top/$file" ] || fail "missing $file"
done
[ "$(ls "$top/include")" = tovrek ] || fail "include/ holds more than tovrek/: $(ls "$top/include")"
headers=$(cd "$top/include/tovrek" && ls)
expected_headers=$( (cd "$source/src/jwwgaibu/include" && ls; echo tovrek_version.h) | sort)
[ "$headers" = "$expected_headers" ] || fail "headers in include/tovrek/: $headers"

# Every file of docs/ and examples/ of the sources, whatever folder it lies in.
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    kit_files=$(git -C "$source" ls-files docs examples)
else
    kit_files=$(cd "$source" && find docs examples -type f)
fi
while read -r file; do
    [ -f "$top/$file" ] || fail "missing $file"
done <<<"$kit_files"
[ "$(grep -c . <<<"$kit_files")" -gt 10 ] || fail "docs/ and examples/ are nearly empty"
/usr/bin/python3 "$source/tests/package/check_links.py" "$top" >/dev/null ||
    fail "the archive's Markdown files have broken links"

# check_imports PROGRAM: a Windows program needs nothing beyond the system's own DLLs, as
# the host's folder has.
check_imports() {
    [ -z "$exe" ] || bash "$source/tests/app/win32/system_imports_test.sh" \
        x86_64-w64-mingw32-objdump "$1" >/dev/null || fail "$1 needs DLLs Windows does not have"
}
for program in "${programs[@]}"; do
    check_imports "$top/$program"
done

# The programs are stripped; the library keeps its symbols, which transformations link to.
nm_tool=nm
[ -z "$exe" ] || nm_tool=x86_64-w64-mingw32-nm
# nm's message in English: LANG is Japanese for Wine here, and binutils translates it.
for program in "${programs[@]}"; do
    LC_ALL=C "$nm_tool" "$top/$program" 2>&1 | grep -c "no symbols" >/dev/null ||
        fail "$program is not stripped"
done
"$nm_tool" "$top/lib/libjwwgaibu.a" 2>/dev/null | grep -c "S_Line" >/dev/null ||
    fail "libjwwgaibu.a lost its symbols"

# An author's own transformation: one file and a CMakeLists.txt of three lines, found
# through CMAKE_PREFIX_PATH; then the same file built by one command through pkg-config.
author="$work/作者 の 変換"
mkdir -p "$author"
cp "$top/examples/move_selection.cpp" "$author/main.cpp"
cat >"$author/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(my_transformation LANGUAGES CXX)
find_package(tovrek 0.3 REQUIRED)
add_executable(my_transformation main.cpp)
target_link_libraries(my_transformation PRIVATE tovrek::jwwgaibu)
CMAKE
cmake -S "$author" -B "$work/author-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$top" "${configure[@]}" >/dev/null
cmake --build "$work/author-build" >/dev/null
# pkg-config quotes blanks and other bytes with a backslash: its output is meant for a
# shell (or make), which takes the quoting away.
PKG_CONFIG_LIBDIR="$top/lib/pkgconfig" pkg-config --cflags --libs tovrek >"$work/flags"
grep -q -- '-std=c++20' "$work/flags" || fail "tovrek.pc lacks -std=c++20: $(cat "$work/flags")"
(cd "$author" && eval "$cxx -O1 -o my_transformation_pc$exe main.cpp $(cat "$work/flags")")

# The examples, built from the archive alone the same way.
cmake -S "$top/examples" -B "$work/examples-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$top" "${configure[@]}" >/dev/null
cmake --build "$work/examples-build" >/dev/null

folder="$work/変換 テスト"
mkdir -p "$folder"
# check_example BUILT_PROGRAM EXPECTED ARGUMENTS...: the program alone in the folder beside
# the fixture, started from elsewhere as the host starts it.
check_example() {
    local built=$1 expected=$2
    local program
    program=$(basename "$built")
    shift 2
    cp "$built$exe" "$folder/"
    check_imports "$folder/$program$exe"
    cp "$data/selection.txt" "$folder/JWC_TEMP.TXT"
    (cd "$work" && "${run[@]}" "$folder/$program$exe" "$@")
    cmp "$folder/JWC_TEMP.TXT" "$data/$expected" || fail "$program wrote another answer"
    rm "$folder/$program$exe"
}
check_example "$work/author-build/my_transformation" move_selection.expected 100 -50
check_example "$author/my_transformation_pc" move_selection.expected 100 -50
check_example "$work/examples-build/move_selection" move_selection.expected 100 -50
check_example "$work/examples-build/put_on_layer" put_on_layer.expected 3 a
check_example "$work/examples-build/frame_selection" frame_selection.expected 10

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
