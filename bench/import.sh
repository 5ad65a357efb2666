#!/bin/sh
# The import benchmark: makes the 1,000-file / 10 MB corpus in a temporary folder, starts a virtual
# display with a window manager, and runs bench_import on it (our import to a visible Writer window,
# RUNS times, each split into its steps, against LibreOffice's own conversion of the same text, in the
# same run). Builds nothing.
#   bench/import.sh [BENCH_BINARY [READER [RUNS]]]
#   (defaults: build-rel/bench/bench_import, build-rel/tools/read_office_documents, 5 runs; the reader
#   checks after the last run that Writer answers and holds the text)
#   GEN_CORPUS may name the corpus generator (default: bench/make_corpus.py).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-"$here/../build-rel/bench/bench_import"}
reader=${2:-"$here/../build-rel/tools/read_office_documents"}
runs=${3:-5}
generator=${GEN_CORPUS:-"$here/make_corpus.py"}
[ -x "$binary" ] || { echo "no benchmark program at $binary (build it first)" >&2; exit 2; }
[ -x "$reader" ] || { echo "no reader at $reader (build it first)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-import-bench.XXXXXX")
display=:$(( ( $$ % 300 ) + 500 ))
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'pkill -KILL -f "$work/" 2>/dev/null || true; kill $wm $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
python3 "$generator" --preset medium "$work/corpus" >/dev/null
grep -o '"expected_paragraphs"[^,}]*' "$work/corpus.manifest.json" 2>/dev/null | sed 's/"//g; s/expected_paragraphs/manifest_paragraphs/' || true
sleep 1
DISPLAY=$display "$binary" "$work/corpus" "$work" "$reader" "$runs"
