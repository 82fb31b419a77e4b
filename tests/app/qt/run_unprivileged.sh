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
exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
