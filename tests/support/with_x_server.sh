#!/usr/bin/env bash
# Usage: [ZINTU_OPENBOX_CONFIG=rc.xml] with_x_server.sh COMMAND [ARGUMENTS...]
# Runs the command on an X server of its own (Xvfb on a free display) under
# the openbox window manager, with QT_QPA_PLATFORM=xcb, and takes both down
# again however the command ends.
set -euo pipefail

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Each start is waited for as long as the tests wait for what will happen
# (willHappenWithin, wait_bound.h): a loaded machine starts them slowly.
bound=30

# Xvfb picks a free display itself and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
deadline=$((SECONDS + bound))
while [ "$SECONDS" -lt "$deadline" ]; do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# Every window must be mapped under the window manager: wait until it has
# announced itself on the root window. ZINTU_OPENBOX_CONFIG, when set, names
# the window manager's configuration (a larger title font, say).
config=()
[ -n "${ZINTU_OPENBOX_CONFIG:-}" ] && config=(--config-file "$ZINTU_OPENBOX_CONFIG")
HOME="$work" openbox --sm-disable ${config[@]+"${config[@]}"} >"$work/openbox.log" 2>&1 &
wm_pid=$!
deadline=$((SECONDS + bound))
while [ "$SECONDS" -lt "$deadline" ]; do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { echo "openbox did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
export ZINTU_X_SERVER=1
set +e
"$@"
status=$?
set -e
exit "$status"
