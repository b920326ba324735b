#!/bin/sh
# Runs cases of a test program on a private X display: a server of its own (Xvfb, on the first
# free display number it finds) and the xcb platform. Exits 77 (skipped) when there is no Xvfb or
# it does not start.
# Usage: run_on_xvfb.sh <test program> <gtest filter>
set -u
program=$1
filter=$2
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$dir"' EXIT
# The server writes its display number once it takes connections; on a busy machine that can
# take a while (a minute at most).
tries=0
while [ ! -s "$dir/display" ]; do
    tries=$((tries + 1))
    if ! kill -0 $server 2>/dev/null || [ $tries -gt 1200 ]; then
        echo "Xvfb did not start: skipped"
        cat "$dir/xvfb.log"
        exit 77
    fi
    sleep 0.05
done
DISPLAY=":$(cat "$dir/display")" QT_QPA_PLATFORM=xcb "$program" --gtest_filter="$filter"
