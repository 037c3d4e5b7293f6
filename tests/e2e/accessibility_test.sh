#!/usr/bin/env bash
# Starts the program under Xvfb with accessibility on, inside a D-Bus session of its own, and
# checks the tree a screen reader reads through AT-SPI.
# Usage: accessibility_test.sh VELTRANE VERSION VELTRANE_CLI
set -euo pipefail

veltrane=$1
here=$(dirname "$0")
python=/usr/bin/python3
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    source "$here/counts.sh"
    skip "python3-pyatspi is not installed"
    finish
fi

source "$here/display.sh"

# A card that has the first two entries' files and lacks the others.
mkdir -p "$work/card/GPMM"
touch "$work/card/GPMM/GPFM.FXE" "$work/card/GPMM/PCLINK.FXE"
HOME=$work QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$veltrane" --card "$work/card" 2>/dev/null &
pid=$!
# The sentences the window should say, as veltrane-cli says them for the same values and card:
# black on black, entry 3's file missing.
"$3" write "$work/black.ini" --background-color 0,0,0 2>/dev/null
sentences=$("$3" show --json --card "$work/card" "$work/black.ini")
message() {
    "$python" -c 'import json, sys
print(next(w["message"] for w in json.load(sys.stdin)["warnings"] if w["kind"] == sys.argv[1]))' \
        "$1" <<<"$sentences"
}
VELTRANE_CARD="$work/card" VELTRANE_VERSION=$2 VELTRANE_CONTRAST_SENTENCE=$(message unreadable_colors) \
    VELTRANE_MISSING_SENTENCE=$(message not_on_card) "$python" "$here/accessibility_tree.py"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# The dialog of earlier versions, opened from the context menu of a file saved over once.
"$3" write "$work/boot.ini" --name2 PC-Link
"$3" write "$work/boot.ini" --name2 Snes
line=$("$3" history "$work/boot.ini" --json | "$python" -c 'import json, sys
print(len(json.load(sys.stdin)["versions"]))')
[[ $line == 1 ]] || { echo "FAIL: $line versions kept, not 1" >&2; exit 1; }
HOME=$work QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$veltrane" "$work/boot.ini" 2>/dev/null &
pid=$!
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^Veltrane v$2\$" 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    sleep 0.1
done
sleep 0.5
xdotool mousemove --window "$window" 560 420 click 3
sleep 0.5
xdotool key --delay 100 Up Return
VELTRANE_VERSIONS_TITLE="Earlier versions of $work/boot.ini" \
    VELTRANE_CHANGES_LINE="Entry 2's name: PC-Link → Snes" "$python" "$here/accessibility_versions.py"
