#!/usr/bin/env bash
# Installs what is missing, builds Kestrum and runs it against four
# simulated camera servers on loopback.
#
# The program runs from a demo folder (a copy of the build's program folder,
# build/demo) with a profile that lists the four cameras and a main.ini that
# loads it. With a display the window opens and the demo ends when the
# program does. Without one ($DISPLAY empty, or KESTRUM_HEADLESS=1) the
# program runs under Xvfb: the script logs in as an operator would, opens the
# view of four cameras and saves screenshots of the camera list and of the
# camera view into build/artifacts/.
#
# Log in with the user name "admin" and an empty password.
#
# KESTRUM_SKIP_BUILD=1 skips installing and building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTRUM_BUILD_DIR:-$root/build}
if [ "${KESTRUM_SKIP_BUILD:-0}" != 1 ]; then
  bash "$root/scripts/install-deps.sh"
  bash "$root/scripts/build.sh"
fi
bin=$build/bin
demo=$build/demo
artifacts=$build/artifacts
for program in kestrums camsim; do
  if [ ! -x "$bin/$program" ]; then
    echo "run.sh: $bin/$program was not built" >&2
    exit 1
  fi
done
# What the demo itself runs (scripts/install-deps.sh installs them).
for command in python3 curl sha256sum Xvfb xdotool import; do
  if ! command -v "$command" >/dev/null; then
    echo "run.sh: $command is missing; scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done

pids=()
# Ends what the demo started, the last started first and each gone before the
# next: the program before the screen and the servers it uses.
cleanup() {
  local pid last_first=()
  for pid in "${pids[@]}"; do
    last_first=("$pid" "${last_first[@]}")
  done
  for pid in "${last_first[@]}"; do
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 30); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

# Runs the command until it succeeds, for at most $1 seconds; false when it
# never did.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The program reads main.ini from its own folder: run a copy of it.
rm -rf "$demo"
mkdir -p "$demo" "$artifacts"
cp -a "$bin/." "$demo/"
rm -f "$demo/main.ini" "$demo"/*.kst

# The TFTP port that firmware goes to, held on 127.0.0.1 for the demo's life:
# nothing that asks for a free port can take it meanwhile, and each camera
# still binds it on its own address when its firmware mode starts.
coproc tftp_hold {
  exec python3 -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
sys.stdin.read()'
}
pids+=("$tftp_hold_PID")
read -r -t 10 tftp_port <&"${tftp_hold[0]}" || { echo "run.sh: no TFTP port" >&2; exit 1; }

# Four camera servers, each at its own loopback address (127.0.7.1 to
# 127.0.7.4), all on one free port pair; a factory reset moves a server to
# 127.0.7.20.
"$bin/camsim" --cameras 4 --address 127.0.7.1 --shared-ports --search-port 0 \
  --factory-address 127.0.7.20 --tftp-port "$tftp_port" >"$demo/camsim.log" 2>&1 &
camsim=$!
pids+=("$camsim")
camsim_ready() {
  grep -q '^ready' "$demo/camsim.log" && return 0
  kill -0 "$camsim" 2>/dev/null || { cat "$demo/camsim.log" >&2; exit 1; }
  return 1
}
poll 20 camsim_ready || { echo "run.sh: camsim did not start" >&2; exit 1; }
control_port=$(awk '$1 == "control" { print $2 }' "$demo/camsim.log")

# The frames each camera has sent so far, as camsim's control interface
# tells them, on one line.
frames_sent() {
  curl -sf "http://127.0.0.1:$control_port/cameras" |
    python3 -c 'import json, sys; print(*(int(c["framesSent"]) for c in json.load(sys.stdin)))'
}
# True once every camera has sent more frames than a line of frames_sent.
frames_past() {
  local sent
  sent=$(frames_sent) || return 1
  python3 -c '
import sys
sent, base = ([int(n) for n in a.split()] for a in sys.argv[1:3])
sys.exit(0 if len(sent) == len(base) and all(s > b for s, b in zip(sent, base)) else 1)' \
    "$sent" "$1"
}

# The program reaches the servers by their bare addresses: the shared port
# pair, the factory address, the TFTP port and the port of the LAN search go
# into its kestrum.ini.
read -r _ _ _ _ web_port _ image_port _ < <(grep '^camera 0 ' "$demo/camsim.log")
search_port=$(awk '$1 == "search" { print $2 }' "$demo/camsim.log")
sed -i '/^\[Network\]/,$d' "$demo/kestrum.ini"
{
  printf '[Network]\r\n'
  printf '\tCameraWebPort = n%d\r\n' "$web_port"
  printf '\tCameraImagePort = n%d\r\n' "$image_port"
  printf '\tFactoryAddress = s"127.0.7.20"\r\n'
  printf '\tTFTPPort = n%d\r\n' "$tftp_port"
  printf '\tSearchPort = n%d\r\n' "$search_port"
} >>"$demo/kestrum.ini"

# The stored login is the control's stored form of the administrator's
# password (SHA-256 of "user:realm:password"), never the password itself.
admin_user=Admin
admin_password=secret
stored=$(printf '%s' "$admin_user:KestrumCam:$admin_password" | sha256sum | cut -d' ' -f1)

profile=$demo/demo.kst
{
  printf '[General]\r\n\tVersion = s"3.42"\r\n\tToolbar = b-1\r\n\tStatusbar = b-1\r\n'
  count=$(grep -c '^camera ' "$demo/camsim.log")
  printf '[Camera]\r\n\tNumOfCamera = n%d\r\n' "$count"
  grep '^camera ' "$demo/camsim.log" | while read -r _ index ip _ _ _ _ _ mac; do
    printf '[%d]\r\n' "$index"
    printf '\tSysIPAddress = s"%s"\r\n' "$ip"
    printf '\tSysMACAddress = s"%s"\r\n' "$mac"
    printf '\tSysName = s"Camera %d"\r\n' "$((index + 1))"
    printf '\tCtrlEnable = n1\r\n'
    printf '\tLoginUser = s"%s"\r\n' "$admin_user"
    printf '\tLoginPassword = s"%s"\r\n' "$stored"
  done
} >"$profile"

{
  printf '[General]\r\n'
  printf '\tPrivateConfig = s"%s"\r\n' "$profile"
  printf '\tLanguageConfig = s"english"\r\n'
  printf '\tUserName = s"admin"\r\n'
  printf '\tLoadLastConfiguration = n1\r\n'
} >"$demo/main.ini"

if [ -n "${DISPLAY:-}" ] && [ "${KESTRUM_HEADLESS:-0}" != 1 ]; then
  echo "Kestrum: log in as admin with an empty password."
  "$demo/kestrums"
  exit 0
fi

# Headless: a virtual screen on a free display, the operator played by
# xdotool.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$demo/xvfb.display" >"$demo/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$demo/xvfb.display" ] && break
  sleep 0.1
done
[ -s "$demo/xvfb.display" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$demo/xvfb.display")

# The main window's log says when the start-up is done.
QT_LOGGING_RULES="kestrum.mainwindow.info=true" "$demo/kestrums" >"$demo/kestrums.log" 2>&1 &
kestrums=$!
pids+=("$kestrums")

# Waits (bounded) for a visible window of the program whose title matches.
wait_window() {
  local title=$1 id=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --pid "$kestrums" --name "$title" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$kestrums" 2>/dev/null || break
    sleep 0.1
  done
  echo "run.sh: no window \"$title\" appeared" >&2
  cat "$demo/kestrums.log" >&2
  return 1
}

# How many windows of the program are visible (a menu that opens is one).
visible_windows() {
  { xdotool search --onlyvisible --pid "$kestrums" --name '' 2>/dev/null || true; } | wc -l
}

login=$(wait_window "Login")
# The login window puts itself above the others once shown: type into the
# window that stays, the one found twice in a row.
for _ in $(seq 20); do
  sleep 0.1
  again=$(wait_window "Login")
  [ "$again" = "$login" ] && break
  login=$again
done
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login"
xdotool type --delay 40 "admin"
xdotool key Tab
xdotool key Return

main=$(wait_window "^Kestrum - ")
# The first activation connects every camera, one second each; the list is
# drawn once the program runs its events again, while the pictures come in.
started() {
  grep -q 'started with' "$demo/kestrums.log" && return 0
  kill -0 "$kestrums" 2>/dev/null || { cat "$demo/kestrums.log" >&2; exit 1; }
  return 1
}
poll 60 started || { echo "run.sh: the cameras were not connected" >&2; exit 1; }
connected=$(frames_sent) || { echo "run.sh: camsim's control interface did not answer" >&2; exit 1; }
poll 10 frames_past "$connected" || { echo "run.sh: the cameras send no pictures" >&2; exit 1; }
import -window root "$artifacts/demo-list.png"

# The view of four cameras, from the main window's View menu.
xdotool windowfocus --sync "$main" 2>/dev/null || true
windows_before=$(visible_windows)
xdotool key alt+v
menu_open() { [ "$(visible_windows)" -gt "$windows_before" ]; }
poll 10 menu_open || { echo "run.sh: the View menu did not open" >&2; exit 1; }
xdotool key 4
if wait_window "^Kestrum$" >/dev/null; then
  # Pictures drawn in the view: every camera has sent frames since it opened.
  shown=$(frames_sent) || { echo "run.sh: camsim's control interface did not answer" >&2; exit 1; }
  poll 10 frames_past "$shown" || { echo "run.sh: the view got no pictures" >&2; exit 1; }
  import -window root "$artifacts/demo-view.png"
  echo "Screenshots: $artifacts/demo-list.png $artifacts/demo-view.png"
else
  echo "run.sh: the camera view did not open" >&2
  echo "Screenshot: $artifacts/demo-list.png"
  exit 1
fi
