#!/usr/bin/env bash
# Drives the real program under Xvfb from outside, as a person would: types a name, moves a
# colour bar with the keyboard, presses "Make boot.ini", types a path into the dialog and
# confirms, then compares the file's bytes. Usage: e2e_test.sh VELTRANE SCREENSHOT
set -euo pipefail

veltrane=$1
screenshot=$2

work=$(mktemp -d)
pid=
xvfb=
trap 'kill $pid $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/card"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# A display of our own: Xvfb picks a free number itself and reports it, so runs side by side
# never share a server.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits for a window whose title is exactly $1 and prints its id. Polls rather than using
# `search --sync`: xdotool gives up when a window it looks at vanishes mid-search, as the file
# dialog's windows do while they close.
wait_window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        if [[ -n "$id" ]]; then
            echo "$id"
            return
        fi
        sleep 0.1
    done
    fail "no window titled '$1'"
}

HOME=$work LANG=C.UTF-8 "$veltrane" &
pid=$!

window=$(wait_window 'Veltrane v1.5')
[[ $(xdotool getwindowname "$window") == 'Veltrane v1.5' ]] || fail "window title"
xdotool windowfocus --sync "$window"
sleep 0.3

# The focus starts in the first name.
xdotool key --delay 20 ctrl+a
xdotool type --delay 20 'Hello'
# Eleven tab stops on: the other edits, both groups' selected buttons, the button, then the red
# bar of the text colour. Three steps right.
for _ in $(seq 11); do xdotool key --delay 20 Tab; done
xdotool key --delay 20 Right Right Right
sleep 0.3
import -window "$window" "$screenshot"

# Click "Make boot.ini" (its centre, in window coordinates).
xdotool mousemove --window "$window" 464 252 click 1
dialog=$(wait_window 'Save As')
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key --delay 20 ctrl+a
xdotool type --delay 20 "$work/card/boot.ini"
xdotool key Return

done_box=$(wait_window '!')
xdotool windowfocus --sync "$done_box"
xdotool key Return
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "the program ended"

expected=$(mktemp)
printf 'ze\r\nHello\r\nPC-Link\r\nComi\r\nOpenSnes9Xgp\r\n' >"$expected"
printf 'gp:\\gpmm\\gpfm.fxe\r\ngp:\\gpmm\\pclink.fxe\r\ngp:\\gpmm\\comi.fxe\r\n' >>"$expected"
printf 'gp:\\gpmm\\os9xgp.fxe\r\n\x01\x18\xff\xff\r' >>"$expected"
if ! cmp "$expected" "$work/card/boot.ini"; then
    od -c "$work/card/boot.ini" >&2
    fail "the file's bytes"
fi
rm -f "$expected"
echo "1 passed, 0 failed"
