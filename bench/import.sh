#!/bin/sh
# The import benchmark: makes the 1,000-file / 10 MB corpus in a temporary folder, starts a virtual
# display, and runs bench_import on it (our import to a visible Writer window against LibreOffice's
# own conversion of the same text, in the same run). Builds nothing.
#   bench/import.sh [BENCH_BINARY]   (default: build-rel/bench/bench_import)
#   GEN_CORPUS may name the corpus generator (default: ../shared/bench/gen_corpus.py beside the source tree).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-"$here/../build-rel/bench/bench_import"}
generator=${GEN_CORPUS:-"$here/../../shared/bench/gen_corpus.py"}
[ -x "$binary" ] || { echo "no benchmark program at $binary (build it first)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-import-bench.XXXXXX")
display=:$(( ( $$ % 300 ) + 500 ))
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'pkill -KILL -f "$work/" 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
python3 "$generator" --preset medium "$work/corpus" >/dev/null
grep -o '"expected_paragraphs"[^,}]*' "$work/corpus.manifest.json" 2>/dev/null | sed 's/"//g; s/expected_paragraphs/manifest_paragraphs/' || true
sleep 1
DISPLAY=$display "$binary" "$work/corpus" "$work"
