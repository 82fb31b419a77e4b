#!/usr/bin/env bash
# Runs a Windows test program under Wine: run_under_wine.sh WINE PROGRAM [ARGUMENTS...]
#
# Now and then the loader fails to start a program at all: Wine exits within milliseconds,
# before the program has printed a line. Such a start is tried again, so that the run
# reports on the program rather than on the loader. A program that printed anything fails
# as it is, and one that never starts fails after the last try.
#
# The usual such failure is avoided: Wine runs with address space randomisation off where
# setarch can do that, as its loader (without Wine's preloader) otherwise now and then finds
# the page of the shared user data taken by its own heap and exits with status 1.
set -uo pipefail
wine=$1
shift
fixed=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed=(setarch "$(uname -m)" -R)
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2 3; do
    "${fixed[@]}" "$wine" "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] || [ -s "$log" ]; then
        exit "$status"
    fi
    echo "run_under_wine.sh: Wine exited with status $status before $1 printed anything" \
        "(try $attempt of 3)" >&2
done
exit "$status"
