#!/bin/sh
# frame_selection as a pipeline: what the host sent comes from `tovrek-cli dump`, the jq
# program beside this script turns it into calls, `tovrek-cli answer` writes them into
# JWC_TEMP.TXT. Run it in the folder of JWC_TEMP.TXT:
#
#     frame_selection.sh [MARGIN]
#
# An empty range (or a margin that swallows it) gives no calls, and the host reads "hq".
set -eu
cli=${TOVREK_CLI:-tovrek-cli}
"$cli" dump JWC_TEMP.TXT |
    jq --argjson m "${1:-0}" -f "$(dirname "$0")/frame_selection.jq" |
    "$cli" answer JWC_TEMP.TXT -
