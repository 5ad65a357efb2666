#!/bin/sh
# Makes the scanning benchmark's tree in a temporary folder (100,000 small files in about 10,000
# folders, some of them hidden, plus dot-files and a few symbolic links), then runs the benchmark
# program on it and times `find DIR -type f` in the same run. Builds nothing.
#
# Usage: bench/folder_scan.sh [BENCH_BINARY] [RUNS]
#   BENCH_BINARY defaults to build-rel/bench/bench_folder_scan in the source tree.
#   GEN_CORPUS may name the tree generator (default: bench/make_corpus.py).
#   BASELINE may name another build of the benchmark program (one made from an earlier commit, say):
#   it runs first, on the same tree, its lines prefixed with "baseline_", so that both sets of figures
#   come from one run.
#   The tree is made in TMPDIR (default /tmp): the figures differ between a disk and tmpfs, so
#   TMPDIR=/dev/shm gives the tmpfs ones.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-"$here/../build-rel/bench/bench_folder_scan"}
runs=${2:-5}
generator=${GEN_CORPUS:-"$here/make_corpus.py"}
[ -x "$binary" ] || { echo "no benchmark program at $binary (build it first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-scan-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
python3 "$generator" --preset wide "$tree" >/dev/null

# Dot-files in a few hundred folders (hidden + archive: the filter leaves them out), a few links to
# files, two links that lead back to an ancestor and one link sideways to another folder.
i=0
for folder in $(find "$tree" -mindepth 4 -type d | sort | awk 'NR % 40 == 0'); do
    printf 'dot\n' > "$folder/.dotfile"
    i=$((i + 1))
    if [ $((i % 60)) -eq 0 ]; then
        first=$(ls "$folder" | grep -v '^\.' | head -n 1)
        ln -s "$first" "$folder/link-to-$first"
    fi
done
ln -s . "$tree/d0_0/loop-to-self"
ln -s .. "$tree/d0_1/d1_0/loop-to-parent"
ln -s ../d0_3/d1_3/d2_3 "$tree/d0_2/sideways"

find "$tree" -type f >/dev/null # warm-up
start=$(date +%s.%N)
find "$tree" -type f >/dev/null
end=$(date +%s.%N)
echo "find_shell_seconds: $(echo "$end - $start" | bc)"

# The program's figures, its ratio against find last.
if [ -n "${BASELINE:-}" ]; then
    [ -x "$BASELINE" ] || { echo "no baseline program at $BASELINE" >&2; exit 2; }
    "$BASELINE" "$tree" "$runs" | sed 's/^/baseline_/'
fi
"$binary" "$tree" "$runs"
