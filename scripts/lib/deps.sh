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
