#!/bin/bash
# The command line's export benchmark: the medium corpus (1,000 files, 10 MB) stored as .odt and as
# .docx by `quorvane --output FILE CORPUS`, against `soffice --headless --convert-to` of the same text
# (the corpus's files concatenated in the same order) to the same format, in one run. Each is run
# three times, interleaved; the median counts. Prints `name: value` lines: wall-clock seconds and
# their ratio ours / theirs (target: at most 0.35), the processor seconds of the whole run (office
# included; steadier than wall-clock time on a busy machine) and their ratio, and peak memory (our own
# process; the largest process of the run, which is the office, for both). Builds nothing; needs no
# display.
#   bench/cli_export.sh [PROGRAM]   (default: build-rel/bin/quorvane)
#   GEN_CORPUS may name the corpus generator (default: bench/make_corpus.py);
#   SOFFICE the office's start program (default: /usr/lib/libreoffice/program/soffice).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-"$here/../build-rel/bin/quorvane"}
generator=${GEN_CORPUS:-"$here/make_corpus.py"}
soffice=${SOFFICE:-/usr/lib/libreoffice/program/soffice}
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 2; }
[ -f "$generator" ] || { echo "no corpus generator at $generator" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Our office's profile goes under the work folder, never the user's cache.
export XDG_CACHE_HOME="$work/cache"
unset DISPLAY WAYLAND_DISPLAY

python3 "$generator" --preset medium "$work/corpus" >/dev/null
mkdir -p "$work/reference"

# Runs a command under /usr/bin/time, watching the peak of its first process; sets `seconds`,
# `cpu_seconds` (user and system, the run's whole process tree), `largest_kb` (the largest process of
# the run) and `own_kb`.
measure() {
    local label=$1
    shift
    /usr/bin/time -f '%e %M %U %S' -o "$work/$label.time" "$@" >"$work/$label.log" 2>&1 &
    local timer=$! child hwm
    own_kb=0
    while kill -0 "$timer" 2>/dev/null; do
        child=$(pgrep -P "$timer" | head -n 1 || true)
        if [ -n "$child" ]; then
            hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$child/status" 2>/dev/null || true)
            if [ -n "$hwm" ] && [ "$hwm" -gt "$own_kb" ]; then own_kb=$hwm; fi
        fi
        sleep 0.05
    done
    if ! wait "$timer"; then
        echo "$label failed:" >&2
        cat "$work/$label.log" >&2
        exit 1
    fi
    local user system
    read -r seconds largest_kb user system < <(tail -n 1 "$work/$label.time")
    cpu_seconds=$(echo "$user $system" | awk '{printf "%.2f", $1 + $2}')
}

ours() { # format round
    rm -f "$work/ours.$1"
    measure "ours-$1-$2" "$program" --output "$work/ours.$1" "$work/corpus"
}
theirs() { # format round
    rm -f "$work/reference/corpus.$1"
    measure "theirs-$1-$2" "$soffice" "-env:UserInstallation=file://$work/reference-profile" --headless \
        --norestore --convert-to "$1" --outdir "$work/reference" "$work/corpus.txt"
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

# The reference's input: the very text our run types, as one text file (paragraphs ended by LF).
"$program" --output "$work/corpus.txt" "$work/corpus"
# Warm-up: both offices have made their profiles and run once.
theirs odt 0 >/dev/null
ours odt 0 >/dev/null

printf 'files: %s\n' "$(find "$work/corpus" -name '*.txt' | wc -l)"
printf 'corpus_megabytes: %.2f\n' "$(du -sb "$work/corpus" | awk '{print $1 / 1e6}')"
printf 'concatenated_text_megabytes: %.2f\n' "$(stat -c %s "$work/corpus.txt" | awk '{print $1 / 1e6}')"
for format in odt docx; do
    our_times=() their_times=() our_cpu=() their_cpu=() our_own=0 our_largest=0 their_largest=0
    for round in 1 2 3; do
        ours "$format" "$round"
        our_times+=("$seconds")
        our_cpu+=("$cpu_seconds")
        [ "$own_kb" -gt "$our_own" ] && our_own=$own_kb
        [ "$largest_kb" -gt "$our_largest" ] && our_largest=$largest_kb
        theirs "$format" "$round"
        their_times+=("$seconds")
        their_cpu+=("$cpu_seconds")
        [ "$largest_kb" -gt "$their_largest" ] && their_largest=$largest_kb
    done
    our=$(median "${our_times[@]}")
    their=$(median "${their_times[@]}")
    printf '%s_quorvane_seconds: %s (runs: %s)\n' "$format" "$our" "${our_times[*]}"
    printf '%s_soffice_convert_to_seconds: %s (runs: %s)\n' "$format" "$their" "${their_times[*]}"
    printf '%s_ratio: %.3f (target <= 0.35)\n' "$format" "$(echo "$our $their" | awk '{print $1 / $2}')"
    our_c=$(median "${our_cpu[@]}")
    their_c=$(median "${their_cpu[@]}")
    printf '%s_quorvane_cpu_seconds: %s (runs: %s)\n' "$format" "$our_c" "${our_cpu[*]}"
    printf '%s_soffice_convert_to_cpu_seconds: %s (runs: %s)\n' "$format" "$their_c" "${their_cpu[*]}"
    printf '%s_cpu_ratio: %.3f\n' "$format" "$(echo "$our_c $their_c" | awk '{print $1 / $2}')"
    printf '%s_quorvane_own_peak_mb: %.1f\n' "$format" "$(echo "$our_own" | awk '{print $1 / 1024}')"
    printf '%s_quorvane_office_peak_mb: %.1f\n' "$format" "$(echo "$our_largest" | awk '{print $1 / 1024}')"
    printf '%s_soffice_convert_to_peak_mb: %.1f\n' "$format" "$(echo "$their_largest" | awk '{print $1 / 1024}')"
    printf '%s_sizes_bytes: quorvane %s, soffice %s\n' "$format" "$(stat -c %s "$work/ours.$format")" \
        "$(stat -c %s "$work/reference/corpus.$format")"
done
