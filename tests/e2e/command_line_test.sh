#!/usr/bin/env bash
# The window program's command line: help and version without a display, the one-line message
# when there is no display, and bad arguments. Usage: command_line_test.sh VELTRANE VERSION
set -euo pipefail
veltrane=$1
version=$2
source "$(dirname "$0")/counts.sh"
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

# Runs the program with no display at all, or offscreen with "offscreen" first.
check() {
    local name=$1 expected_status=$2 expected_out=$3 expected_err=$4
    shift 4
    local out err status=0
    out=$(mktemp) err=$(mktemp)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$out" 2>"$err" </dev/null || status=$?
    if [[ $status != "$expected_status" ]] ||
        { [[ -n "$expected_out" ]] && ! grep -qF -- "$expected_out" "$out"; } ||
        [[ "$(cat "$err")" != "$expected_err" ]]; then
        failure "$name: status $status, out: $(head -c 200 "$out"), err: $(cat "$err")"
    else
        pass "$name"
    fi
    rm -f "$out" "$err"
}

check help 0 'Usage: veltrane [--card DIR] [FILE]' '' "$veltrane" --help
check shortHelp 0 'Usage: veltrane [--card DIR] [FILE]' '' "$veltrane" -h
check version 0 "veltrane $version" '' "$veltrane" --version
check noDisplay 1 '' 'veltrane: no display found (DISPLAY and WAYLAND_DISPLAY are not set); start it on a desktop or under Xvfb' "$veltrane"
check unknownOption 2 '' 'veltrane: unknown option --open (see --help)' \
    env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$veltrane" --open x.ini
check twoFiles 2 '' 'veltrane: one file at most, not 2 (see --help)' \
    env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$veltrane" a.ini b.ini
check cardWithoutFolder 2 '' 'veltrane: --card needs a value (see --help)' \
    env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$veltrane" boot.ini --card

finish
