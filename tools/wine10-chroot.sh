# A second Wine, Debian 13's, for the accessibility checks alone: its UI
# Automation answers where Debian 12's Wine hangs.  Sourced by tools/windows.sh:
#   wine10_chroot_prepare CACHE   makes the Debian 13 root with Wine in it
#                                 once, from the machine's own Debian sources,
#                                 kept in CACHE keyed by its recipe; exports
#                                 ZORVADIN_WINE10_ROOT
#   wine10_chroot_run ROOT BUILD DISPLAY COMMAND...
#                                 runs COMMAND in the root as the user who
#                                 runs this, with BUILD seen as /mnt and the
#                                 X display DISPLAY
# The root's mounts (/proc, /dev, the X socket, the build folder) are made
# only inside a mount namespace of the run's own, so none outlives the run and
# removing the cache never reaches the host's /dev.  Making the root, its
# mounts and chroot need root: a user who is not root gets them through sudo
# without a password, and the root is then root's own, in the user's cache
# (removing it takes sudo too).  Wine itself, and all it writes into the
# build folder, runs as the user.

wine10_suite=trixie
wine10_variant=minbase
wine10_packages=(wine wine64 libwine-dev)

# The first Debian mirror of the machine's own apt sources, read as apt has it.
wine10_mirror() {
  local file uri
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -e "$file" ]] || continue
    uri=$(awk '
      /^[[:space:]]*$/ { if (uris != "" && suites !~ /-security/) { print uris; exit } uris = ""; suites = "" }
      /^URIs:/ { uris = $2 }
      /^Suites:/ { suites = $0 }
      END { if (uris != "" && suites !~ /-security/) print uris }' "$file" | sed -n 1p)
    [[ -z "$uri" ]] || { echo "$uri"; return 0; }
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -e "$file" ]] || continue
    uri=$(awk '$1 == "deb" && $3 !~ /-security/ { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' "$file")
    [[ -z "$uri" ]] || { echo "$uri"; return 0; }
  done
  return 1
}

# Root, or root through sudo without a password.
wine10_as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    sudo -n "$@"
  fi
}

wine10_chroot_prepare() {
  local cache=$1
  local key
  key=$( {
    echo "$wine10_suite $wine10_variant $(dpkg --print-architecture)"
    printf '%s\n' "${wine10_packages[@]}"
    # The steps below, which make it.
    declare -f wine10_chroot_prepare
  } | sha256sum | cut -c 1-12)
  ZORVADIN_WINE10_ROOT="$cache/wine10-$wine10_suite-$key"
  export ZORVADIN_WINE10_ROOT
  if [[ -x "$ZORVADIN_WINE10_ROOT/usr/bin/wine" ]]; then
    echo "Debian $wine10_suite's Wine for the accessibility checks: $ZORVADIN_WINE10_ROOT"
    return 0
  fi
  if [[ $(id -u) -ne 0 ]] && ! sudo -n true 2>/dev/null; then
    echo "tools/windows.sh: making Debian $wine10_suite's Wine needs root or sudo without a password" >&2
    return 1
  fi
  local mirror
  mirror=$(wine10_mirror) || {
    echo "tools/windows.sh: no Debian mirror in the machine's apt sources" >&2
    return 1
  }
  local start=$SECONDS work
  mkdir -p "$cache" && work=$(mktemp -d "$cache/.wine10-build.XXXXXX") || {
    echo "tools/windows.sh: cannot make a folder in $cache" >&2
    return 1
  }
  # Whatever happens, a half-made root never stays in the cache.
  trap 'wine10_as_root rm -rf --one-file-system "$work"' EXIT
  echo "Making Debian $wine10_suite's Wine (once; kept in $ZORVADIN_WINE10_ROOT)"
  # debootstrap and apt mount what they need inside a namespace of their
  # own, which ends with them.
  if ! wine10_as_root unshare --mount --propagation private bash -euc '
        root=$1 mirror=$2 suite=$3 variant=$4; shift 4
        debootstrap --variant="$variant" "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
        chroot "$root" apt-get install -y -q --no-install-recommends "$@" >"$root.packages.log" 2>&1
        chroot "$root" apt-get clean
      ' make "$work/root" "$mirror" "$wine10_suite" "$wine10_variant" "${wine10_packages[@]}"; then
    tail -n 5 "$work"/root.*.log >&2 2>/dev/null || true
    wine10_as_root rm -rf --one-file-system "$work"
    trap - EXIT
    echo "tools/windows.sh: making Debian $wine10_suite's Wine failed (no network, or the mirror lacks $wine10_suite); nothing was cached" >&2
    return 1
  fi
  # One rename on the same file system: the cache has the whole root or none.
  # The root is root's own, so it is renamed as root; this runs under the
  # caller's "||", where a failing command would not end the function.
  if ! wine10_as_root mv -T "$work/root" "$ZORVADIN_WINE10_ROOT" ||
    [[ ! -x "$ZORVADIN_WINE10_ROOT/usr/bin/wine" ]]; then
    wine10_as_root rm -rf --one-file-system "$work"
    trap - EXIT
    echo "tools/windows.sh: the Debian $wine10_suite root could not be moved to $ZORVADIN_WINE10_ROOT; nothing was cached" >&2
    return 1
  fi
  wine10_as_root rm -rf --one-file-system "$work"
  trap - EXIT
  echo "Debian $wine10_suite's Wine made in $((SECONDS - start)) s"
}

wine10_chroot_run() {
  local root=$1 build=$2 display=$3
  shift 3
  # WINEDEBUG as an argument: sudo would not pass it on.  The command runs
  # as the calling user (chroot --userspec), whose own the build folder and
  # its Wine prefix are; its home is the root's fresh /tmp.
  wine10_as_root unshare --mount --propagation private bash -euc '
      root=$1 build=$2 display=$3 debug=$4 user=$5; shift 5
      mount -t proc proc "$root/proc"
      mount --rbind /dev "$root/dev"
      mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
      mkdir "$root/tmp/.X11-unix"
      mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
      mount --bind "$build" "$root/mnt"
      exec chroot --userspec="$user" "$root" env -i PATH=/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 \
        DISPLAY="$display" WINEPREFIX=/mnt/wine10 WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" \
        WINEDEBUG="$debug" "$@"
    ' run "$root" "$build" "$display" "${WINEDEBUG:--all}" "$(id -u):$(id -g)" "$@"
}
