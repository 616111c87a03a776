#!/usr/bin/env bash
# Headless cold start: wall time of start-up + one frame + quit (median of N runs) for the shipped
# game's scene and for a scene of 1,000 ticking components, the peak resident memory of each, the
# wall time of a short scripted session, and the shared libraries a headless run maps. Fails when
# a headless run maps any window, GL or audio library (SDL, GL, ALSA, PulseAudio, X11, xcb,
# Wayland): those belong to the window module alone.
#
#     tools/startup-time.sh [build-dir] [runs] [more garage-auction options]
#     tools/startup-time.sh --libraries-only [build-dir]     (the check alone; the test suite runs it)
#
# Targets: start + one frame + quit within 15 ms on the shipped scene, peak RSS within 12 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
librariesOnly=0
if [ "${1:-}" = "--libraries-only" ]; then
    librariesOnly=1
    shift
fi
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

# A scene of its own, beside the shipped one, so the engine's per-component start-up cost shows.
mkdir -p "$work/assets/Scenes"
{
    printf '{"objects": ['
    for i in $(seq 1000); do
        [ "$i" -gt 1 ] && printf ','
        printf '\n  {"name": "Spinner %d", "components": [{"type": "Spinner"}]}' "$i"
    done
    printf '\n]}\n'
} >"$work/assets/Scenes/Thousand.json"

scene0=("$binary" --headless --frames 1 --seed 1 --data-dir "$work/data" "$@")
thousand=("$binary" --headless --frames 1 --seed 1 --data-dir "$work/data" --assets "$work/assets"
          --scene Scenes/Thousand.json "$@")

forbidden='/lib(SDL|GL|EGL|gbm|drm|epoxy|asound|pulse|X|xcb|wayland|xkbcommon|vulkan)[^/]*$'
check_libraries() {  # name, command...
    local name=$1
    shift
    if ! "$@" --print-maps >"$work/maps" 2>"$work/stderr"; then
        echo "startup-time: the headless run of $name failed:" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    grep -E '\.so(\.[0-9]+)*$' "$work/maps" >"$work/libraries" || true
    if grep -E "$forbidden" "$work/libraries" >"$work/unwanted"; then
        echo "startup-time: a headless run of $name maps window, GL or audio libraries:" >&2
        sed 's/^/  /' "$work/unwanted" >&2
        exit 1
    fi
    echo "$name: a headless run maps $(wc -l <"$work/libraries") shared libraries, none for a window, GL or audio"
}
check_libraries "the shipped scene" "${scene0[@]}"
check_libraries "the 1,000-component scene" "${thousand[@]}"
if [ "$librariesOnly" -eq 1 ]; then
    sed 's/^/  /' "$work/libraries"
    exit 0
fi

median_ms() {  # runs, command...: the median wall time in ms, and min and max
    local count=$1
    shift
    local times=()
    for _ in $(seq "$count"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '
        { t[NR] = $1 }
        END { printf "median %.1f ms   min %.1f ms   max %.1f ms", t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000 }'
}

peak_rss() {  # command...: the median of five runs' peak resident set, in MiB
    if [ ! -x /usr/bin/time ]; then
        echo "peak RSS unknown (needs GNU time in /usr/bin/time)"
        return
    fi
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1
        tail -n 1 "$work/rss"
    done | sort -n | awk '{ k[NR] = $1 } END { printf "peak RSS %.1f MiB", k[3] / 1024 }'
}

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
session=("$binary" --headless --script "$work/run.txt" --seed 1 --data-dir "$work/data" "$@")

# One run of each first: it must work, and it fills the file caches.
for command in scene0 thousand session; do
    declare -n run="$command"
    if ! "${run[@]}" >/dev/null 2>"$work/stderr"; then
        echo "startup-time: the $command run failed:" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
done

echo "garage-auction --headless, start + 1 frame + quit, $runs runs each (targets: 15 ms, 12 MiB on the shipped scene)"
echo "  shipped scene          $(median_ms "$runs" "${scene0[@]}")   $(peak_rss "${scene0[@]}")"
echo "  1,000 components       $(median_ms "$runs" "${thousand[@]}")   $(peak_rss "${thousand[@]}")"
echo "  10-line script         $(median_ms "$runs" "${session[@]}")"
