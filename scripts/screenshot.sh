#!/bin/sh
# Starts the program on a virtual X display (Xvfb) and saves a picture of its window as PNG, so the
# window can be looked at without a desktop.
#   scripts/screenshot.sh [program] [output.png]
set -eu
cd "$(dirname "$0")/.."
program=${1:-build/bin/quorvane}
output=${2:-docs/main-window.png}
[ -x "$program" ] || { echo "No program at $program: build it first (scripts/run.sh)" >&2; exit 1; }
display=:$(( ( $$ % 400 ) + 100 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$program" &
app=$!
window=""
for _ in $(seq 1 300); do
    window=$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || { echo "The program ended before showing its window" >&2; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "The window did not appear" >&2; exit 1; }
sleep 1
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "Saved $output"
