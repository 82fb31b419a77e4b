#!/usr/bin/env bash
# The manifest built into a Windows program: common controls version 6, the invoking user's
# rights, and no DPI awareness declared (the system scales the layout's pixel sizes).
# Usage: manifest_test.sh PROGRAM.exe
set -euo pipefail
program=$1
status=0
expect() {  # what pattern
    grep -aq -- "$2" "$program" || { echo "missing: $1" >&2; status=1; }
}
expect "common controls 6" 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
expect "asInvoker" 'requestedExecutionLevel level="asInvoker"'
if grep -aqi -- 'dpiAware' "$program"; then
    echo "a DPI awareness is declared" >&2
    status=1
fi
exit $status
