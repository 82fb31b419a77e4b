#!/usr/bin/env bash
# A Windows program that needs nothing but the system's own DLLs: every DLL its import table
# names must be one that every Windows installation has.
# Usage: system_imports_test.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump=$1
program=$2

system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32|oleaut32|uxtheme|msvcrt|ntdll|ws2_32|version|winmm|imm32|usp10|shlwapi|bcrypt|api-ms-win-[a-z0-9-]+)\.dll$'

imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "no import table found in $program" >&2; exit 1; }
status=0
while read -r dll; do
    if echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls"; then
        echo "system DLL: $dll"
    else
        echo "NOT a system DLL: $dll" >&2
        status=1
    fi
done <<<"$imports"
exit $status
