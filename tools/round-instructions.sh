#!/usr/bin/env bash
# Instructions per simulated round of the shipped game, counted by callgrind over the whole
# process: two runs of `simulate` with N and 2N rounds (one player, one job, so no worker is
# forked), whose difference over N leaves out start-up and the ping's one-time library load.
# Target: at most 1.2 M instructions a round.
# Usage: tools/round-instructions.sh [build-dir] [N]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
rounds="${2:-50}"
. tools/lib/callgrind.sh

collected() {  # rounds: the instructions of the whole run
    valgrind --tool=callgrind --callgrind-out-file="$work/out.%p" \
        "$binary" simulate --rounds "$1" --players 1 --jobs 1 >/dev/null 2>"$work/log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log" | tail -1
}

short=$(collected "$rounds")
long=$(collected $((2 * rounds)))
if [ -z "$short" ] || [ -z "$long" ]; then
    echo "callgrind gave no count:" >&2
    cat "$work/log" >&2
    exit 1
fi
awk -v s="$short" -v l="$long" -v n="$rounds" 'BEGIN {
    printf "simulate, one player: %.2f M instructions per round (rounds %d..%d; target <= 1.2 M)\n",
        (l - s) / n / 1e6, n + 1, 2 * n
    printf "  whole runs: %d instructions for %d rounds, %d for %d\n", s, n, l, 2 * n
}'
