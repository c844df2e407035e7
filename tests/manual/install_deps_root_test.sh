#!/usr/bin/env bash
# scripts/install-deps.sh on fresh Debian 12 machines: however the set-up
# ends, the services it brought (tftpd-hpa, tinyproxy) are left disabled, the
# machine's own services stay as they were and its policy-rc.d comes back; a
# run that was cut off is finished by the next one.
#
# Run by hand, as root, on a Debian 12 host with debootstrap, systemd's
# systemctl, overlayfs and a way to Debian's mirror (CI does not run it):
#
#   bash tests/manual/install_deps_root_test.sh WORK [INSTALL_DEPS]
#
# WORK: a folder outside the tree for the roots (a few GB). WORK/base is made
# with `debootstrap --variant=minbase --include=git bookworm` unless it is
# there; WORK/prepared adds every package install-deps.sh names but tftpd-hpa
# and tinyproxy, so that most cases install only those two. Both are kept for
# the next run. INSTALL_DEPS: the script under test (by default this tree's).
# Each case runs in its own overlay over them, removed afterwards when it
# passes; CASES (an extended regular expression) picks cases by name.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(realpath -m "${1:?usage: install_deps_root_test.sh WORK [INSTALL_DEPS]}")
script=$(realpath "${2:-$here/../../scripts/install-deps.sh}")
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$work/archives"

mounted=()
unmount_all() {
  local m
  while [ ${#mounted[@]} -gt 0 ]; do
    m=${mounted[-1]}
    unset 'mounted[-1]'
    umount "$m" 2>/dev/null || umount -l "$m" || true
  done
}
trap unmount_all EXIT

# Mounts an overlay of UPPER over LOWER (a colon-separated list) at ROOT, with
# /proc, /dev and the shared package archive inside.
enter() {
  local lower=$1 upper=$2 root=$3
  mkdir -p "$upper/data" "$upper/work" "$root"
  mount -t overlay overlay -o "lowerdir=$lower,upperdir=$upper/data,workdir=$upper/work" "$root"
  mounted+=("$root")
  mount -t proc proc "$root/proc"
  mounted+=("$root/proc")
  mount --bind /dev "$root/dev"
  mounted+=("$root/dev")
  mount --bind "$work/archives" "$root/var/cache/apt/archives"
  mounted+=("$root/var/cache/apt/archives")
  cp /etc/resolv.conf "$root/etc/resolv.conf"
}

if [ ! -e "$work/base/.complete" ]; then
  rm -rf "$work/base"
  debootstrap --variant=minbase --include=git bookworm "$work/base" "$mirror"
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$work/base/etc/hosts"
  touch "$work/base/.complete"
fi

if [ ! -e "$work/prepared/.complete" ]; then
  rm -rf "$work/prepared" "$work/mnt"
  mapfile -t others < <(bash -c "$(sed -n '/^packages=(/,/^)/p' "$script")"'
    for p in "${packages[@]}"; do
      case $p in tftpd-hpa | tinyproxy) ;; *) printf "%s\n" "$p" ;; esac
    done')
  enter "$work/base" "$work/prepared" "$work/mnt"
  # Nothing these packages bring is started or counted as the install's.
  printf '#!/bin/sh\nexit 101\n' >"$work/mnt/usr/sbin/policy-rc.d"
  chmod +x "$work/mnt/usr/sbin/policy-rc.d"
  chroot "$work/mnt" apt-get update
  chroot "$work/mnt" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${others[@]}"
  rm "$work/mnt/usr/sbin/policy-rc.d"
  unmount_all
  touch "$work/prepared/.complete"
fi

# What a case does to the machine before the set-up runs.
own_policy() { printf '#!/bin/sh\n# the machine'"'"'s own\nexit 0\n' >"$1/usr/sbin/policy-rc.d"; }
failing_hook() { echo 'DPkg::Post-Invoke { "false"; };' >"$1/etc/apt/apt.conf.d/99fail"; }
# Cut off as by a power failure: the script, apt and dpkg are killed
# outright once dpkg has set the packages up.
killing_hook() {
  echo 'DPkg::Post-Invoke { "kill -KILL -$(cat /run/install-deps.pid)"; };' \
    >"$1/etc/apt/apt.conf.d/99kill"
}
# Stopped as by `kill` once dpkg has set the packages up; apt ends as usual.
stopping_hook() {
  echo 'DPkg::Post-Invoke { "kill -TERM $(cat /run/install-deps.pid)"; };' \
    >"$1/etc/apt/apt.conf.d/99stop"
}
# Installed as the machine's own, enabled but not started.
tinyproxy_enabled() {
  printf '#!/bin/sh\nexit 101\n' >"$1/usr/sbin/policy-rc.d"
  chmod +x "$1/usr/sbin/policy-rc.d"
  chroot "$1" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends tinyproxy >>"$log" 2>&1
  rm "$1/usr/sbin/policy-rc.d"
}
no_hook() { rm -f "$1"/etc/apt/apt.conf.d/99fail "$1"/etc/apt/apt.conf.d/99kill; }
nothing() { :; }

# name | layers | before the first run | first run's exit | before the second run ('-': none)
#      | second run's exit | is-enabled of tftpd-hpa, tinyproxy at the end | policy-rc.d at the end
cases=(
  "clean success on a fresh machine|base|nothing|0|-|-|disabled disabled|none"
  "apt fails after dpkg set the packages up, then a second run|prepared|failing_hook|100|no_hook|0|disabled disabled|none"
  "a machine policy-rc.d, apt fails, then a second run|prepared|own_policy failing_hook|100|no_hook|0|disabled disabled|own"
  "killed outright after dpkg set the packages up, then a second run|prepared|own_policy killing_hook|137|no_hook|0|disabled disabled|own"
  "stopped by SIGTERM after dpkg set the packages up|prepared|own_policy stopping_hook|143|-|-|disabled disabled|own"
  "the machine already had tinyproxy enabled|prepared|tinyproxy_enabled|0|-|-|disabled enabled|none"
)

run_script() {
  local root=$1
  cp "$script" "$root/root/install-deps.sh"
  local rc=0
  # The script leads its own process group, which holds apt and dpkg too.
  chroot "$root" setsid -w bash -c 'echo $$ >/run/install-deps.pid; exec bash /root/install-deps.sh' \
    >>"$log" 2>&1 || rc=$?
  echo "$rc"
}

failed=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name layer before rc1 between rc2 enabled policy <<<"$c"
  n=$((n + 1))
  grep -qE "${CASES:-.}" <<<"$name" || continue
  case $layer in
    base) lower=$work/base ;;
    prepared) lower=$work/prepared/data:$work/base ;;
  esac
  log=$work/case$n.log
  rm -rf "$work/case$n" "$log"
  root=$work/case$n/root
  enter "$lower" "$work/case$n" "$root"
  mkdir -p "$root/run"
  for step in $before; do "$step" "$root"; done
  problems=()
  got=$(run_script "$root")
  [ "$got" = "$rc1" ] || problems+=("first run exited $got, not $rc1")
  if [ "$between" != - ]; then
    for step in $between; do "$step" "$root"; done
    got=$(run_script "$root")
    [ "$got" = "$rc2" ] || problems+=("second run exited $got, not $rc2")
  fi
  got=$(systemctl --root="$root" is-enabled tftpd-hpa tinyproxy 2>/dev/null | tr '\n' ' ' || true)
  [ "${got% }" = "$enabled" ] || problems+=("is-enabled tftpd-hpa tinyproxy: ${got% }, not $enabled")
  case $policy in
    none) [ ! -e "$root/usr/sbin/policy-rc.d" ] || problems+=("a policy-rc.d is left") ;;
    own) grep -q "machine's own" "$root/usr/sbin/policy-rc.d" 2>/dev/null ||
      problems+=("the machine's policy-rc.d is not back") ;;
  esac
  [ ! -e "$root/var/lib/kestrum/install-deps" ] || problems+=("the set-up's state is left")
  unmount_all
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name"
    rm -rf "$work/case$n" "$log"
  else
    failed=1
    echo "FAILED: $name (log: $work/case$n.log)"
    printf '  %s\n' "${problems[@]}"
  fi
done
exit "$failed"
