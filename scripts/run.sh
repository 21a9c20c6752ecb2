#!/usr/bin/env bash
# Sets everything up and starts the program on the demo database:
# packages, Firebird, the database user, the build, the demo database (created once;
# REPLACE=1 makes it anew), the connection file and the installation identity beside the
# executable. Without a display it runs on a virtual display shown by VNC on localhost.
set -euo pipefail
. "$(dirname "$0")/common.sh"
prepare_firebird
# Only the program and the installer tool: the tests and benchmarks are scripts/test.sh's
# and scripts/bench.sh's to build, and a second run here should bring the window back at once.
BUILD_TARGETS="tarven tarven-connfile" build_tree "$TARVEN_ROOT/build"

DEMO_DB="$FB_DATA_DIR/tarven-demo.fdb"
create_database "$DEMO_DB" "$TARVEN_ROOT/db/schema.sql" "$TARVEN_ROOT/db/demo-data.sql"

BIN="$TARVEN_ROOT/build/bin"
# The password goes through the environment, never the command line (ps shows that).
TARVEN_DB_PASSWORD="$TARVEN_DB_PASSWORD" "$BIN/tarven-connfile" --host "$FB_HOST" --database "$DEMO_DB" \
  --user "$TARVEN_DB_USER" --password-env TARVEN_DB_PASSWORD \
  --institution "Apotek Sehat Sentosa" --address "Jl. Merdeka No. 17, Bandung" \
  --output-dir "$BIN"
log "connection file: $BIN/dodide.xmlx"
log "sign in as admin / admin (all menus), gudang / gudang or kasir / kasir"

# The pipe, the single-instance lock and the notice socket need a folder of this account
# only (mode 0700). A desktop session has one; a root shell or an ssh login often has not.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/tarven-runtime-$(id -u)"
  install -d -m 0700 "$XDG_RUNTIME_DIR"
  [ -O "$XDG_RUNTIME_DIR" ] || { log "$XDG_RUNTIME_DIR belongs to another account"; exit 1; }
  chmod 0700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

# The demo shows dates and numbers as an Indonesian desk sees them (02/03/2024, 1.234.567);
# TARVEN_DEMO_LANG chooses another locale.
export LANG="${TARVEN_DEMO_LANG:-id_ID.UTF-8}"

# Each run of the program is one sign-in. Signing in as another user is quitting
# (File > Quit) and starting the program again; on a terminal the script offers that,
# without building anything again.
run_program() {
  while :; do
    status=0
    "$BIN/tarven" || status=$?
    log "the program ended (exit code $status)"
    [ -t 0 ] || return "$status"
    read -r -p "[tarven] Enter: start it again to sign in as another user; Ctrl+D: stop " _ || return "$status"
  done
}
log "to sign in as another user: File > Quit, then Enter here"

if [ -n "${DISPLAY:-}" ]; then
  run_program
  exit
fi
# No display: a virtual X display, shown through a VNC server that listens on localhost
# only (Qt's own VNC platform cannot be bound to one address; it would listen on every
# interface of the machine).
VNC_PORT=${VNC_PORT:-5900}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-77}
# -noreset: the display stays up when its last client leaves (the program restarted).
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB_PID=$!
trap 'kill $XVFB_PID ${WM_PID:-} ${VNC_PID:-} 2>/dev/null || true' EXIT
# Waits up to 10 s for a condition on the virtual display.
wait_on_display() {
  for _ in $(seq 1 50); do
    DISPLAY=":$DISPLAY_NUMBER" "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  log "the virtual display did not get ready: $*"; return 1
}
wait_on_display xdotool getdisplaygeometry
# A window manager, so the main window is maximised in the VNC view and can be moved,
# restored and closed as on a desktop.
DISPLAY=":$DISPLAY_NUMBER" openbox >/dev/null 2>&1 &
WM_PID=$!
# A window mapped while the window manager is still taking the screen can stay unmapped:
# the program starts once openbox has put up its own window.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_on_display wm_ready
x11vnc -display ":$DISPLAY_NUMBER" -localhost -rfbport "$VNC_PORT" -nopw -forever -quiet >/dev/null 2>&1 &
VNC_PID=$!
log "no display: connect a VNC viewer to localhost:$VNC_PORT to see the program"
log "(for example vncviewer localhost:$VNC_PORT, or ssh -L $VNC_PORT:localhost:$VNC_PORT first)"
DISPLAY=":$DISPLAY_NUMBER" run_program
