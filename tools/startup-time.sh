#!/usr/bin/env bash
# Wall time of a short scripted headless run: start-up, scene load, a few frames, quit.
# Target: under 50 ms. Usage: tools/startup-time.sh [build-dir] [runs] [more garage-auction options]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-30}"
shift $(($# < 2 ? $# : 2))
binary="$build/garage-auction"
if [ ! -x "$binary" ]; then
    echo "no $binary; build it first" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/run.txt" <<'SCRIPT'
# ten lines: a short scripted session
frames 3
tap 540 960
wait 0.1
focus 0
focus 1
pause 1
pause 0
dump
quit
SCRIPT
command=("$binary" --headless --script "$work/run.txt" --seed 1 --data-dir "$work/data" "$@")

# One run first: it must work, and it fills the file caches.
if ! "${command[@]}" >/dev/null 2>"$work/stderr"; then
    echo "the scripted run failed:" >&2
    cat "$work/stderr" >&2
    exit 1
fi

if command -v hyperfine >/dev/null; then
    exec hyperfine --warmup 3 --runs "$runs" --output=null "$(printf '%q ' "${command[@]}")"
fi

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "${command[@]}" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" '
    { t[NR] = $1; sum += $1 }
    END {
        printf "garage-auction --headless --script (10 lines), %d runs\n", runs
        printf "  mean %.1f ms   median %.1f ms   min %.1f ms   max %.1f ms   (target < 50 ms)\n",
            sum / NR / 1000, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000
    }'
