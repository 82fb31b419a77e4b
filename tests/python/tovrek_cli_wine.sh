#!/usr/bin/env bash
# tovrek-cli.exe under Wine as the Python tests' TOVREK_CLI: the bridge and the tests start
# it as they start tovrek-cli. TOVREK_CLI_EXE names the program, WINE the Wine loader
# (default /usr/lib/wine/wine64); WINEPREFIX and the rest come from the environment.
exec "${WINE:-/usr/lib/wine/wine64}" "$TOVREK_CLI_EXE" "$@"
