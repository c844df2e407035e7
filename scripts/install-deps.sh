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

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update

  # Services from these packages (tftpd-hpa, tinyproxy) are started by the
  # tests themselves, on free loopback ports; keep the package scripts from
  # starting them. A policy the machine already has is put back afterwards.
  policy=/usr/sbin/policy-rc.d
  kept=$policy.kept-during-kestrum-install
  if [ -e "$policy" ] && [ ! -e "$kept" ]; then
    mv "$policy" "$kept"
  fi
  restore_policy() {
    rm -f "$policy"
    if [ -e "$kept" ]; then
      mv "$kept" "$policy"
    fi
  }
  trap restore_policy EXIT
  printf '#!/bin/sh\nexit 101\n' > "$policy"
  chmod +x "$policy"

  declare -A had=()
  for s in $(services); do had[$s]=1; done

  apt-get install -y --no-install-recommends "${missing[@]}"

  # The package scripts enable their services for the next boot (tftpd-hpa
  # on every interface). Nothing here needs them running, so a service this
  # install brought is disabled again; the machine's other services stay as
  # they were.
  for s in $(services); do
    [ -n "${had[$s]:-}" ] && continue
    if update-rc.d "$s" disable >/dev/null; then
      echo "install-deps: disabled $s, which the install enabled"
    else
      echo "install-deps: could not disable $s, which the install enabled" >&2
    fi
  done
fi
