# The formatting check of scripts/test: every C++ file of the tree as .clang-format wants it,
# by Debian's clang-format. Usage: source this file, then: tovrek_check_format

tovrek_check_format() {
    local files=()
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
    else
        mapfile -t files < <(find src tools tests fuzz bench examples \
            \( -name '*.cpp' -o -name '*.h' \) -not -path '*/data/*' | sort)
    fi
    # One run over every file; each place that differs is reported as "file:line:col: ...".
    local differs
    differs=$(clang-format --dry-run "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*/\1/p' |
        sort -u | tr '\n' ' ')
    [ -z "$differs" ] && return 0
    echo "Not formatted as .clang-format says: $differs" >&2
    echo "Fix with: clang-format -i $differs" >&2
    return 1
}
