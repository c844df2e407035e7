#!/usr/bin/env bash
# Installs what is missing, builds Kestrum and runs what exists.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
echo "built into ${KESTRUM_BUILD_DIR:-$root/build}/bin"
