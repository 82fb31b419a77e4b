#!/usr/bin/env bash
# Runs a command as the user nobody when started as root, whose rights pass over every
# file permission (a test of permissions would prove nothing); as it is otherwise.
# Usage: run_unprivileged.sh COMMAND [ARGUMENTS...]   (exit 77: root, and no setpriv)
set -euo pipefail
if [ "$(id -u)" != 0 ]; then exec "$@"; fi
command -v setpriv >/dev/null || { echo "skipped: setpriv is not installed"; exit 77; }
# Qt makes a runtime folder of its own for a user whose XDG_RUNTIME_DIR is not there.
unset XDG_RUNTIME_DIR
export HOME=/tmp
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
cd /tmp  # the build folder may be closed to nobody
program=$1
shift
if ! as_nobody test -x "$program"; then
    # The build lies in a folder nobody may not enter (a home folder): run a copy.
    copy=$(mktemp -d)
    trap 'rm -rf "$copy"' EXIT
    chmod 755 "$copy"
    cp "$program" "$copy/"
    program="$copy/$(basename "$program")"
    as_nobody test -x "$program" || { echo "skipped: nobody cannot run the test"; exit 77; }
fi
as_nobody "$program" "$@"
