# SPDX-License-Identifier: MIT
# A fresh minimal Debian 12 root for the CI steps that install into one
# (.ci/steps/70-fresh-machine, 75-packages); sourced, not run:
#
#   source .ci/lib/fresh-root.sh
#   trap fresh_root_cleanup EXIT
#   fresh_root "$root"          # ROOT: debootstrap --variant=minbase bookworm,
#                               # its package lists fetched, proc, sys and dev
#                               # mounted (fresh_root_cleanup unmounts them
#                               # and removes ROOT unless it is
#                               # COGEN_FRESH_ROOT, kept for a look)
#   in_root 'command'           # runs a bash command in it as root
#
# debootstrap takes minutes, so under .ci/run (which sets COGEN_CI_CACHE to a
# directory of the run) the root is made once, kept as a tarball there and
# extracted for each step: every step still starts from a root nothing has
# touched. The mirror is that of this machine's apt sources
# (deb.debian.org by default).

fresh_root_mounts=()
fresh_root_dir=

fresh_root_cleanup()
{
    local m
    for ((m = ${#fresh_root_mounts[@]} - 1; m >= 0; m--)); do
        umount -l "${fresh_root_mounts[m]}" 2>/dev/null || true
    done
    fresh_root_mounts=()
    [[ -z $fresh_root_dir || -n ${COGEN_FRESH_ROOT:-} ]] || rm -rf --one-file-system -- "$fresh_root_dir"
}

# fresh_root_debootstrap DIR: a minimal root in DIR with its package lists.
fresh_root_debootstrap()
{
    local dir=$1 mirror
    command -v debootstrap >/dev/null || { echo "FAIL: debootstrap is missing (.ci/packages/fresh.txt)"; return 1; }
    mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
    mirror=${mirror:-http://deb.debian.org/debian}
    echo "--- a minimal Debian 12 root ($mirror)"
    if ! debootstrap --variant=minbase bookworm "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1; then
        tail -n 30 "$dir.debootstrap.log"
        echo "FAIL: debootstrap failed"
        return 1
    fi
    rm -f "$dir.debootstrap.log"
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    chroot "$dir" apt-get -q update >/dev/null || { echo "FAIL: apt-get update in the root failed"; return 1; }
}

fresh_root()
{
    local dir=$1 fs cache=${COGEN_CI_CACHE:-}
    fresh_root_dir=$dir
    mkdir -p "$dir"
    if [[ -n $cache ]]; then
        if [[ ! -f $cache/minbase.tar ]]; then
            fresh_root_debootstrap "$cache/minbase" || return 1
            tar -C "$cache/minbase" --numeric-owner -cf "$cache/minbase.tar.part" . && mv "$cache/minbase.tar.part" "$cache/minbase.tar"
            rm -rf --one-file-system -- "$cache/minbase"
        else
            echo "--- a minimal Debian 12 root (made earlier in this run)"
        fi
        tar -C "$dir" --numeric-owner -xpf "$cache/minbase.tar"
    else
        fresh_root_debootstrap "$dir" || return 1
    fi
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    for fs in proc sys dev; do
        mkdir -p "$dir/$fs"
        case $fs in
            proc) mount -t proc proc "$dir/proc" ;;
            *) mount --rbind "/$fs" "$dir/$fs" && mount --make-rslave "$dir/$fs" ;;
        esac
        fresh_root_mounts+=("$dir/$fs")
    done
}

# fresh_root_bind SOURCE TARGET: SOURCE seen read-only at TARGET (a path in
# the root), unmounted at exit.
fresh_root_bind()
{
    mkdir -p "$fresh_root_dir$2"
    mount --bind "$1" "$fresh_root_dir$2"
    fresh_root_mounts+=("$fresh_root_dir$2")
    mount -o remount,bind,ro "$fresh_root_dir$2"
}

# fresh_root_share_apt_cache: the root's apt uses this machine's package
# cache (/var/cache/apt/archives), so that what CI installed here already is
# not downloaded again; apt checks each file against the root's own lists.
fresh_root_share_apt_cache()
{
    mount --bind /var/cache/apt/archives "$fresh_root_dir/var/cache/apt/archives"
    fresh_root_mounts+=("$fresh_root_dir/var/cache/apt/archives")
}

in_root()
{
    chroot "$fresh_root_dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM=dumb LANG=C.UTF-8 bash -c "$1"
}
