# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts: a display of their own and a scratch folder, both gone on
# exit. Xvfb picks a free display number itself and reports it, so runs side by side never share
# a server. Sets $work, and DISPLAY, XDG_RUNTIME_DIR and XDG_STATE_HOME (where saves keep
# earlier versions) for the programs started.
work=$(mktemp -d)
pid=
xvfb=
servers= # others a script starts, such as a window manager: gone on exit too
trap 'kill $pid $xvfb $servers 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_STATE_HOME="$work/state"
# -noreset: by default the server resets when its last client leaves, and a program started in
# that moment cannot connect.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
