#!/usr/bin/env bash
# Starts the program under Xvfb with accessibility on, inside a D-Bus session of its own, and
# checks the tree a screen reader reads through AT-SPI.
# Usage: accessibility_test.sh VELTRANE VERSION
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
VELTRANE_CARD="$work/card" VELTRANE_VERSION=$2 "$python" "$here/accessibility_tree.py"
