#!/usr/bin/env bash
# tovrek-cli.exe under Wine as the Python tests' TOVREK_CLI: the bridge and the tests start
# it as they start tovrek-cli. TOVREK_CLI_EXE names the program, WINE the Wine loader
# (default /usr/lib/wine/wine64); WINEPREFIX and the rest come from the environment.
#
# The loader runs with address space randomisation off. Debian's wine64 comes without
# Wine's preloader, which keeps the addresses Windows programs need free before anything
# else is placed; randomised, the loader's heap starts anywhere in the gigabyte above the
# loader and now and then covers the page of the shared user data (0x7ffe0000). Wine then
# exits with status 1 before the program starts, silently under WINEDEBUG=-all (about one
# start in a few thousand). Where setarch cannot do that, Wine starts as it is.
wine=${WINE:-/usr/lib/wine/wine64}
if setarch "$(uname -m)" -R true 2>/dev/null; then
    exec setarch "$(uname -m)" -R "$wine" "$TOVREK_CLI_EXE" "$@"
fi
exec "$wine" "$TOVREK_CLI_EXE" "$@"
