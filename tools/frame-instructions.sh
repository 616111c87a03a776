#!/usr/bin/env bash
# Instructions per steady headless frame of scene 0, counted by callgrind inside World::RunFrame.
# Two runs of N and 2N frames from a fresh save: their difference over N leaves out start-up and
# the first seconds (the garage's door, the first frames' lazy work), so what remains is the
# steady frame at the garage choice. Target: at most 5,000 instructions.
# Usage: tools/frame-instructions.sh [build-dir] [N] [more garage-auction options]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
frames="${2:-600}"
shift $(($# < 2 ? $# : 2))
. tools/lib/callgrind.sh

# Instructions collected inside RunFrame over a run of $1 frames.
collected() {
    rm -rf "$work/data"
    valgrind --tool=callgrind --callgrind-out-file="$work/out.%p" \
        --toggle-collect='Engine::World::RunFrame*' \
        "$binary" --headless --frames "$1" --seed 1 --data-dir "$work/data" "${@:2}" \
        >/dev/null 2>"$work/log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log" | tail -1
}

short=$(collected "$frames" "$@")
long=$(collected $((2 * frames)) "$@")
if [ -z "$short" ] || [ -z "$long" ]; then
    echo "callgrind gave no count:" >&2
    cat "$work/log" >&2
    exit 1
fi
awk -v s="$short" -v l="$long" -v n="$frames" 'BEGIN {
    printf "scene 0, headless: %.0f instructions per steady frame (frames %d..%d; target <= 5000)\n",
        (l - s) / n, n + 1, 2 * n
    printf "  RunFrame total: %d instructions over %d frames, %d over %d\n", s, n, l, 2 * n
}'
