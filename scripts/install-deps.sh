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

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # Services from these packages are started by the tests themselves,
  # on free loopback ports; keep the package scripts from starting them.
  printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
  chmod +x /usr/sbin/policy-rc.d
  trap 'rm -f /usr/sbin/policy-rc.d' EXIT
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
