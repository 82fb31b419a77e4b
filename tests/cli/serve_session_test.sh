#!/usr/bin/env bash
# tovrek-cli serve driven through its pipes as a program drives it: the requests of
# tests/data/serve/session.jsonl, from a folder with a Japanese name, must give the replies
# of session.replies.jsonl byte for byte and save the answer of session.answer.txt. The same
# script runs tovrek-cli.exe under Wine when WINE is set, so both give the same bytes.
#
# Usage: serve_session_test.sh TOVREK_CLI SOURCE_DIR
# Environment: WINE (a Windows program under Wine), WINEPREFIX, LANG=ja_JP.UTF-8.
set -euo pipefail

cli=$(realpath "$1")
source=$(realpath "$2")
data=$source/tests/data/serve
work=$(mktemp -d "${TMPDIR:-/tmp}/tovrek-serve.XXXXXX")
trap 'rm -rf "$work"' EXIT
folder="$work/図面 フォルダ"
mkdir -p "$folder/出力 先"
cp "$source/tests/data/cli/every_kind.txt" "$folder/図面 1.TXT"

cd "$folder"
if [ -n "${WINE:-}" ]; then
    "$WINE" "$cli" serve <"$data/session.jsonl" >"$work/replies.jsonl"
else
    "$cli" serve <"$data/session.jsonl" >"$work/replies.jsonl"
fi

status=0
if ! cmp -s "$work/replies.jsonl" "$data/session.replies.jsonl"; then
    echo "FAILED: the replies differ from session.replies.jsonl:" >&2
    diff "$data/session.replies.jsonl" "$work/replies.jsonl" >&2 || true
    status=1
fi
if ! cmp -s "$folder/出力 先/回答.txt" "$data/session.answer.txt"; then
    echo "FAILED: the saved answer differs from session.answer.txt" >&2
    status=1
fi
[ ! -e "$folder/無い フォルダ" ] || { echo "FAILED: a failed save made a folder" >&2; status=1; }
exit "$status"
