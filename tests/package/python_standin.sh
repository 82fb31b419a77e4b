#!/bin/sh
# The Linux side of python_standin.exe: runs Debian's Python with the arguments given and
# leaves its exit status in the file named first (written whole, then renamed into place).
status=$1
shift
/usr/bin/python3 "$@"
echo $? >"$status.part"
mv "$status.part" "$status"
