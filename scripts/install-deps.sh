#!/usr/bin/env bash
# Installs everything Kestrum needs to build, test and run on Debian 12.
# Run as root; installs only what is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  # Qt's own texts (message-box buttons, file dialogs) in Japanese
  qt6-translations-l10n
  nettle-dev libcurl4-openssl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libturbojpeg0-dev
  libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts the program maps its faces to
  fonts-dejavu-core fonts-noto-cjk
  # real peers for the tests and the demo
  ffmpeg python3 python3-aiosmtpd tftpd-hpa tinyproxy
  # headless run and screenshots; xvfb-run needs xauth, which xvfb only
  # recommends
  xvfb xauth xdotool x11-apps imagemagick
  # run.sh asks camsim's control interface how many frames each camera sent
  curl
  # the desktop handler that opens the help page
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The services the machine has now, one a line. Every service these
# packages bring has an init script; update-rc.d disables its systemd unit
# of the same name with it.
services() {
  local f
  for f in /etc/init.d/*; do
    [ -f "$f" ] && [ -x "$f" ] && printf '%s\n' "${f##*/}"
  done
  return 0
}

# Services from these packages (tftpd-hpa, tinyproxy) are started by the
# tests themselves, on free loopback ports: the package scripts must not
# start them, and the install must not leave them enabled for the next boot
# (tftpd-hpa serves every interface). Before installing, the machine's own
# services and its policy-rc.d are kept in $state; the install runs under a
# policy that starts nothing; however this script ends, the services the
# install brought are disabled and the machine's policy is put back. Only
# then does $state go, so a run that was cut off is finished by the next.
state=/var/lib/kestrum/install-deps
policy=/usr/sbin/policy-rc.d

remember_machine() {
  rm -rf "$state.new"
  mkdir -p "$state.new"
  services >"$state.new/services"
  if [ -e "$policy" ] || [ -L "$policy" ]; then
    cp -a "$policy" "$state.new/policy-rc.d"
  fi
  # A whole state or none.
  mv "$state.new" "$state"
}

start_nothing() {
  printf '#!/bin/sh\nexit 101\n' >"$policy.kestrum"
  chmod +x "$policy.kestrum"
  mv -f "$policy.kestrum" "$policy"
}

# Disables every service that the machine did not have before the install
# and puts back its policy. Fails, keeping $state for the next run, when a
# service could not be disabled.
finish_install() {
  [ -d "$state" ] || return 0
  local s failed=0
  local -A had=()
  if [ ! -f "$state/services" ]; then
    echo "install-deps: $state lacks the list of the machine's services;" \
      "nothing is disabled" >&2
    return 1
  fi
  while IFS= read -r s; do had[$s]=1; done <"$state/services"
  for s in $(services); do
    [ -n "${had[$s]:-}" ] && continue
    if update-rc.d "$s" disable >/dev/null; then
      echo "install-deps: disabled $s, which the install enabled"
    else
      echo "install-deps: could not disable $s, which the install enabled" >&2
      failed=1
    fi
  done
  # The machine's policy is copied back, never moved: until $state goes, it
  # keeps the one copy.
  rm -f "$policy.kestrum"
  if [ -e "$state/policy-rc.d" ] || [ -L "$state/policy-rc.d" ]; then
    cp -a "$state/policy-rc.d" "$policy.kestrum" && mv -f "$policy.kestrum" "$policy" || failed=1
  else
    rm -f "$policy" || failed=1
  fi
  if [ "$failed" -ne 0 ]; then
    echo "install-deps: the set-up is not finished; run this script again" >&2
    return 1
  fi
  rm -rf "$state"
}

on_exit() {
  local status=$?
  if ! finish_install && [ "$status" -eq 0 ]; then
    exit 1
  fi
}

if [ ${#missing[@]} -gt 0 ] || [ -d "$state" ]; then
  trap on_exit EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  if [ -d "$state" ]; then
    echo "install-deps: finishing an install that was cut off"
  fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # A state left by a run that was cut off holds the machine as it was
  # before that run: it stays.
  [ -d "$state" ] || remember_machine
  start_nothing
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
