# Installs the Debian packages a set-up command needs, when they are missing.
# Usage: source this file, then: tovrek_require_packages pkg ...

tovrek_require_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# What building and testing the library needs on a fresh Debian machine.
TOVREK_BUILD_PACKAGES=(cmake ninja-build g++ libc6-dev pkg-config)
TOVREK_TEST_PACKAGES=(libgtest-dev locales)
# The formatting check of scripts/test.
TOVREK_FORMAT_PACKAGES=(clang-format)
# The fuzz targets (scripts/fuzz): clang with libFuzzer and the sanitizer runtimes.
TOVREK_FUZZ_PACKAGES=(clang libclang-rt-dev)
# What the tovrek window needs (TOVREK_GUI): Qt 6 Widgets and Test, a font with Japanese
# glyphs, and a virtual X server with xdotool for the end-to-end test of the program; a
# light window manager (openbox) and Xlib for the test's own late-framing one, for the
# placement tests; zlib for tovrek-cli's PNG files.
TOVREK_GUI_PACKAGES=(qt6-base-dev qt6-base-dev-tools fonts-noto-cjk xvfb xauth xdotool
    openbox libx11-dev zlib1g-dev)

# The Windows build: MinGW-w64 cross compiler, GoogleTest sources, Wine to run the results,
# and an X server with xdotool and ImageMagick for the window tests.
TOVREK_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine64 locales
    xvfb xauth xdotool imagemagick fonts-noto-cjk)

# Generates a glibc locale such as ja_JP.UTF-8 when the machine does not have it yet.
tovrek_require_locale() {
    local name=$1 lang=${1%%.*} charset=${1#*.}
    local normalised
    normalised="$lang.$(echo "$charset" | tr 'A-Z' 'a-z' | tr -d '-')"
    locale -a 2>/dev/null | grep -qx "$normalised" && return 0
    echo "Generating locale $name"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" localedef -i "$lang" -f "$charset" "$name"
}

# The Python package (TOVREK_PYTHON) and its tests, for Debian's /usr/bin/python3; mypy
# makes and checks the type stubs (scripts/python-stubs); pip, setuptools and wheel install
# python/ and make the Windows wheel.
TOVREK_PYTHON_PACKAGES=(python3-dev pybind11-dev python3-pytest python3-ezdxf python3-numpy
    python3-mypy python3-pip python3-setuptools python3-wheel)

# What tovrek-cli and the benchmarks need (TOVREK_TOOLS).
# jq runs the JSON pipeline example, python3-jsonschema checks the calls schema.
TOVREK_TOOLS_PACKAGES=(libcli11-dev nlohmann-json3-dev jq python3-jsonschema)
