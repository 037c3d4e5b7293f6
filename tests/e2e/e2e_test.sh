#!/usr/bin/env bash
# Drives the real program under Xvfb from outside, as a person would: types a name, moves a
# colour bar with the keyboard, presses "Make boot.ini", types a path into the dialog and
# confirms, then compares the file's bytes; opens files given on the command line; and looks at
# what only a real X server shows: the window's icon and class, and the keyboard focus in pixels.
# Usage: e2e_test.sh VELTRANE DESKTOP_ENTRY SCREENSHOT VERSION
set -euo pipefail

veltrane=$1
desktop_entry=$2
screenshot=$3
title="Veltrane v$4"

source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/counts.sh"
mkdir "$work/card"

# Polls `$@` until it succeeds, for at most 20 s.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" >/dev/null 2>&1 && return
        sleep 0.1
    done
    fail "waited in vain for $what"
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

no_window() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# The colour of one pixel of the screen, as "R G B".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

has_pixel() {
    [[ $(pixel "$1" "$2") == "$3" ]]
}

start() {
    HOME=$work LANG=C.UTF-8 "$veltrane" "$@" &
    pid=$!
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

# Runs the command with the arguments after the first two (Ctrl+S without them) and confirms $2
# in the save dialog, then closes the box titled $1 that follows.
save_as() {
    local box=$1 path=$2 dialog shown
    shift 2
    if (($#)); then "$@"; else xdotool key --delay 20 ctrl+s; fi
    dialog=$(wait_window 'Save As')
    xdotool windowfocus --sync "$dialog"
    xdotool key --delay 20 ctrl+a
    xdotool type --delay 20 "$path"
    xdotool key Return
    shown=$(wait_window "$box")
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    xdotool windowfocus --sync "$shown"
    xdotool key Return
    wait_for "the box to close" no_window "$box"
}

# The same, the box being "Done."'s.
make_boot_ini() {
    save_as '!' "$@"
}

start
window=$(wait_window "$title")

# The desktop ties the window to its entry by class, and shows the icon the window carries.
class=$(xprop -id "$window" WM_CLASS | sed 's/.*, "\(.*\)"/\1/')
grep -qx "StartupWMClass=$class" "$desktop_entry" || fail "WM_CLASS $class is not the entry's"
# Read whole before looking: grep -q would stop xprop mid-output, a failure under pipefail.
has_icon() {
    local icon
    icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null) && [[ "$icon" == *'Icon (48 x 48)'* ]]
}
wait_for "a 48 px icon on the window" has_icon

# Where the window is: laid out at 194, 115 on a screen this size.
read -r wx wy < <(xdotool getwindowgeometry "$window" | sed -n 's/ *Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
[[ "$wx $wy" == "194 115" ]] || fail "window at $wx,$wy"
pass "the window's class, icon and place"

xdotool windowfocus --sync "$window"
# The focus starts in the first name.
xdotool key --delay 20 ctrl+a
xdotool type --delay 20 'Hello'

# The red bar of the text colour, unfocused and then focused: 10 tab stops on, after the other
# edits, both groups' selected buttons and the button, then one more.
bar_left=$((wx + 352)) bar_top=$((wy + 48))
import -window root -crop "121x17+$bar_left+$bar_top" -depth 8 txt:"$work/unfocused.txt"
for _ in $(seq 11); do xdotool key --delay 20 Tab; done
# The outline is drawn once the bar has the focus: its top left corner turns dark.
dark_corner() {
    [[ $(pixel "$bar_left" "$bar_top" | awk '{print ($1 + $2 + $3 < 300)}') == 1 ]]
}
wait_for "the focus outline" dark_corner
import -window root -crop "121x17+$bar_left+$bar_top" -depth 8 txt:"$work/focused.txt"
changed=$(paste -d' ' <(sed -n '2,$p' "$work/unfocused.txt") <(sed -n '2,$p' "$work/focused.txt") |
    sed 's/[^0-9 ]/ /g' | awk '
    function lin(v) { v /= 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
    function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
    { split($0, n, " +"); k = 0; for (i in n) if (n[i] != "") v[++k] = n[i]
      a = lum(v[3], v[4], v[5]); b = lum(v[3 + k / 2], v[4 + k / 2], v[5 + k / 2])
      hi = a > b ? a : b; lo = a > b ? b : a
      if ((hi + 0.05) / (lo + 0.05) >= 3) c++ }
    END { print c + 0 }')
echo "focus outline: $changed pixels at 3:1" >&2
((changed >= 2 * (121 + 17))) || fail "focus changes $changed pixels at 3:1, fewer than the perimeter"
pass "the keyboard focus seen on a bar"

xdotool key --delay 20 Right Right Right
# Red 3 previews as 24, 0, 0 in the text colour square.
wait_for "the text colour preview" has_pixel $((wx + 544)) $((wy + 88)) "24 0 0"
import -window "$window" "$screenshot"

# Click "Make boot.ini" (its centre, in window coordinates).
make_boot_ini "$work/card/boot.ini" xdotool mousemove --window "$window" 464 252 click 1
kill -0 "$pid" 2>/dev/null || fail "the program ended"

expected="$work/expected.ini"
printf 'ze\r\nHello\r\nPC-Link\r\nComi\r\nOpenSnes9Xgp\r\n' >"$expected"
printf 'gp:\\gpmm\\gpfm.fxe\r\ngp:\\gpmm\\pclink.fxe\r\ngp:\\gpmm\\comi.fxe\r\n' >>"$expected"
printf 'gp:\\gpmm\\os9xgp.fxe\r\n\x01\x18\xff\xff\r' >>"$expected"
if ! cmp "$expected" "$work/card/boot.ini"; then
    od -c "$work/card/boot.ini" >&2
    fail "the file's bytes"
fi
pass "typed, a bar moved by keys, saved through the dialog: the file's bytes"
stop

# A file named on the command line opens as Ctrl+O would: saved again, it is the same file.
# Odd text part, bytes above 127, every value away from the start values.
given="$work/given.ini"
printf 'ch\r\nCaf\xe9\r\n\r\nSnes \x80\r\nx\r\ngp:\\a.fxe\r\n\r\n\r\ngp:\\z.fxe\r\x21\xf8\x13\x00\r' >"$given"
start "$given"
window=$(wait_window "$title")
xdotool windowfocus --sync "$window"
make_boot_ini "$work/card/again.ini"
cmp "$given" "$work/card/again.ini" || fail "the file given as argument did not open"
pass "a file named on the command line opens"

# Earlier versions, as a person brings one back: saved over with another name, the file's
# version before is listed by "Earlier versions…" from the context menu, Return opens it, and
# the next save puts it back, keeping the other in turn.
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 84 80 click --repeat 3 1
xdotool type --delay 20 'Other'
make_boot_ini "$work/card/again.ini"
cmp -s "$given" "$work/card/again.ini" && fail "the name typed was not saved"
xdotool mousemove --window "$window" 560 420 click 3
sleep 0.5
xdotool key --delay 100 Up Return
versions=$(wait_window 'Veltrane')
xdotool windowfocus --sync "$versions"
xdotool key Return
wait_for "the versions to close" no_window 'Veltrane'
xdotool windowfocus --sync "$window"
make_boot_ini "$work/card/again.ini"
cmp "$given" "$work/card/again.ini" || fail "the earlier version was not brought back"
kept=$(find "$XDG_STATE_HOME/veltrane/history" -name '*.version' | wc -l)
((kept == 2)) || fail "$kept versions kept, not 2"
pass "earlier versions: listed from the menu, one opened from the keyboard and saved back"
stop

# One that is not a boot.ini shows the error box, then the window with its start values.
printf 'zz\r\n' >"$work/bad.ini"
start "$work/bad.ini"
error_box=$(wait_window 'Veltrane')
# Centred over the window: the box's middle where the window's is.
centre() {
    xdotool getwindowgeometry "$1" | awk '
        /Position:/ { split($2, p, ","); x = p[1]; y = p[2] }
        /Geometry:/ { split($2, g, "x"); print x + int(g[1] / 2), y + int(g[2] / 2) }'
}
box_centred() {
    local bx by wx wy
    read -r bx by < <(centre "$error_box")
    read -r wx wy < <(centre "$(wait_window "$title")")
    echo "error box centre $bx,$by, window centre $wx,$wy" >&2
    ((bx - wx <= 2 && wx - bx <= 2 && by - wy <= 2 && wy - by <= 2))
}
wait_for "the error box centred over the window" box_centred
xdotool windowfocus --sync "$error_box"
xdotool key Return
wait_for "the error box to close" no_window 'Veltrane'
window=$(wait_window "$title")
xdotool windowfocus --sync "$window"
make_boot_ini "$work/card/start.ini"
cmp "$work/card/start.ini" <(printf 'ze\r\nGPFM 1.5b\r\nPC-Link\r\nComi\r\nOpenSnes9Xgp\r\ngp:\\gpmm\\gpfm.fxe\r\ngp:\\gpmm\\pclink.fxe\r\ngp:\\gpmm\\comi.fxe\r\ngp:\\gpmm\\os9xgp.fxe\r\n\x01\x00\xff\xff\r') ||
    fail "the window did not keep its start values"
pass "a file that is no boot.ini: the box centred, then the start values"
stop

# Under a file-size limit, with SIGXFSZ as a shell leaves it, the save fails with an error box
# and the program carries on, leaving nothing behind.
HOME=$work LANG=C.UTF-8 prlimit --fsize=64 "$veltrane" &
pid=$!
window=$(wait_window "$title")
xdotool windowfocus --sync "$window"
save_as 'Veltrane' "$work/card/limited.ini"
[[ ! -e "$work/card/limited.ini" ]] || fail "a file was written beyond the limit"
[[ -z "$(find "$work/card" -name '.veltrane-*')" ]] || fail "a temporary file was left"
pass "a save past a file-size limit fails in a box and leaves nothing"
stop

# With a window manager, at scale 2 the window is larger than this screen: its title bar, the
# top of its frame, must still be on the screen for the user to reach it.
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    manager=$!
    servers+=" $manager"
    managing() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_for "the window manager" managing
    HOME=$work LANG=C.UTF-8 QT_SCALE_FACTOR=2 "$veltrane" &
    pid=$!
    window=$(wait_window "$title")
    framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '= '; }
    wait_for "the window manager's frame" framed
    title_bar_on_screen() {
        local top y
        top=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/')
        y=$(xwininfo -id "$window" | sed -n 's/ *Absolute upper-left Y: *//p')
        ((y - top >= 0))
    }
    wait_for "the title bar on the screen" title_bar_on_screen
    stop
    # Framed by the window manager, a box is still centred over the window.
    start "$work/bad.ini"
    error_box=$(wait_window 'Veltrane')
    wait_for "the error box centred over the framed window" box_centred
    stop
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    pass "with a window manager: the title bar on the screen, a box centred"
else
    skip "no openbox, the title bar's place is not checked"
fi

# On Wayland a box names the window it belongs to (xdg_toplevel.set_parent), so that the
# compositor keeps it over that window: a bad file given on the command line brings one up.
if command -v weston >/dev/null && [[ -n "$(find /usr/lib -path '*platforms/libqwayland-generic.so' -print -quit)" ]]; then
    weston --backend=headless-backend.so --socket=veltrane-e2e --idle-time=0 >"$work/weston.log" 2>&1 &
    compositor=$!
    servers+=" $compositor"
    wait_for "the compositor" test -S "$XDG_RUNTIME_DIR/veltrane-e2e"
    printf 'zz' >"$work/bad.ini"
    HOME=$work LANG=C.UTF-8 WAYLAND_DISPLAY=veltrane-e2e QT_QPA_PLATFORM=wayland \
        WAYLAND_DEBUG=client "$veltrane" "$work/bad.ini" 2>"$work/wayland.log" &
    pid=$!
    box_has_parent() { grep -q 'set_parent(xdg_toplevel@' "$work/wayland.log"; }
    wait_for "a box whose parent is the window, on Wayland" box_has_parent
    stop
    kill "$compositor" 2>/dev/null || true
    wait "$compositor" 2>/dev/null || true
    pass "on Wayland a box names the window it belongs to"
else
    skip "no weston or Qt's Wayland plugin, boxes' parents on Wayland are not checked"
fi

finish
