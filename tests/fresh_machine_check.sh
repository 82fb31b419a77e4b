#!/usr/bin/env bash
# Runs the continuous-integration command on a minimal fresh Debian machine: a root made with
# `debootstrap --variant=minbase bookworm` (no compiler, no symbolizer, no locales), holding
# nothing but a clean clone of HEAD and the shared folder beside it. Whatever the run needs,
# scripts/test must install itself. Run as root:
#
#   tests/fresh_machine_check.sh CACHE_DIR [SHARED_DIR]
#
# CACHE_DIR (outside the checkout) keeps the pristine root as a tar archive, made once; each
# check unpacks it afresh. SHARED_DIR defaults to ../shared beside the checkout; it is copied
# as /shared beside /src without write permissions. TOVREK_WINDOWS and TOVREK_FUZZ_SECONDS
# are passed on. The mirror is the one this machine's apt uses. The exit status is the run's.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh_machine_check.sh: run as root (it makes a root file system and chroots)" >&2
    exit 2
fi
if [ $# -lt 1 ]; then
    echo "usage: $0 CACHE_DIR [SHARED_DIR]" >&2
    exit 2
fi
checkout=$(cd "$(dirname "$0")/.." && pwd)
cache=$(mkdir -p "$1" && cd "$1" && pwd)
shared=${2:-$checkout/../shared}
case "$cache/" in "$checkout"/*)
    echo "fresh_machine_check.sh: keep CACHE_DIR outside the checkout" >&2
    exit 2
    ;;
esac

source "$checkout/scripts/lib/deps.sh"
tovrek_require_packages debootstrap git

# The Debian mirror this machine's apt reads, so the root is made from the same archive.
debian_mirror() {
    local uri
    uri=$(grep -hs -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' || true)
    [ -n "$uri" ] || uri=$(grep -hs -m1 -E '^deb ' /etc/apt/sources.list | awk '{print $2}' || true)
    echo "$uri"
}

archive=$cache/bookworm-minbase.tar
if [ ! -f "$archive" ]; then
    mirror=$(debian_mirror)
    echo "== making the minimal root (once): debootstrap from ${mirror:-its default mirror}"
    rm -rf "$cache/debootstrap"
    debootstrap --variant=minbase bookworm "$cache/debootstrap" $mirror
    tar -C "$cache/debootstrap" -cf "$archive.part" .
    mv "$archive.part" "$archive"
    rm -rf "$cache/debootstrap"
fi

root=$cache/root
mounted=()
cleanup() {
    # Processes left in the root (a wine server, an X server) hold its mounts.
    local proc pid
    for proc in /proc/[0-9]*; do
        if [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ]; then
            pid=${proc#/proc/}
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    mounted=()
}
trap cleanup EXIT INT TERM

if [ -e "$root" ]; then
    if grep -qF " $root/" /proc/mounts; then
        echo "fresh_machine_check.sh: $root still has mounts; unmount them first" >&2
        exit 1
    fi
    rm -rf --one-file-system "$root"
fi
mkdir -p "$root"
tar -C "$root" -xf "$archive"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# The same archive and apt settings as this machine, as a fresh machine of its kind has.
if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    rm -f "$root/etc/apt/sources.list"
    cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/"
fi

echo "== copying a clean clone of HEAD ($(git -C "$checkout" rev-parse --short HEAD))"
git clone -q --no-local --no-hardlinks "$checkout" "$root/src"
git -C "$root/src" checkout -q --detach "$(git -C "$checkout" rev-parse HEAD)"
if [ -d "$shared" ]; then
    cp -r "$shared" "$root/shared"
    chmod -R a-w "$root/shared"
else
    echo "   (no shared folder at $shared)"
fi

for fs in proc dev dev/pts sys; do
    mount --bind "/$fs" "$root/$fs"
    mounted+=("$root/$fs")
done

echo "== CI=true bash .ci/run in the minimal root"
status=0
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root CI=true TOVREK_WINDOWS="${TOVREK_WINDOWS:-auto}" \
    ${TOVREK_FUZZ_SECONDS:+TOVREK_FUZZ_SECONDS=$TOVREK_FUZZ_SECONDS} \
    bash -c 'cd /src && bash .ci/run' </dev/null || status=$?
if [ "$status" -eq 0 ]; then
    echo "== the fresh machine check passed"
else
    echo "== the fresh machine check failed (exit status $status)"
fi
exit "$status"
