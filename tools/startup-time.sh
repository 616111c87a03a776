#!/usr/bin/env bash
# Headless cold start: wall time of start-up + one frame + quit (median of N runs) for the shipped
# game's scene and for a scene of 1,000 ticking components, beside an empty C++ program built here
# with the same compiler (the floor a start can reach); the peak resident memory of each; the
# shipped scene run for 2 and for 120 frames, where the analytics ping opens libcurl at the second
# frame, so that frame's cost and the libraries it brings show; the wall time of a short scripted
# session; and every shared object a headless run maps. Fails when a headless run maps any window,
# GL or audio library (SDL, GL, ALSA, PulseAudio, X11, xcb, Wayland): those belong to the window
# module alone.
#
#     tools/startup-time.sh [build-dir] [runs] [more garage-auction options]
#     tools/startup-time.sh --libraries-only [build-dir]     (the check alone; the test suite runs it)
#
# Targets: start + one frame + quit within 2.5x the empty program's time and 5.5 ms on an idle
# machine, peak RSS within 12 MiB, on the shipped scene.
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
scene0Two=("$binary" --headless --frames 2 --seed 1 --data-dir "$work/data" "$@")
scene0Long=("$binary" --headless --frames 120 --seed 1 --data-dir "$work/data" "$@")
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
    # Every shared object, whatever its version looks like (libtinyobjloader.so.2rc10).
    grep -E '/[^/]+\.so(\.[^/]*)?$' "$work/maps" | sort -u >"$work/libraries" || true
    if grep -E "$forbidden" "$work/libraries" >"$work/unwanted"; then
        echo "startup-time: a headless run of $name maps window, GL or audio libraries:" >&2
        sed 's/^/  /' "$work/unwanted" >&2
        exit 1
    fi
    echo "$name: a headless run maps $(wc -l <"$work/libraries") shared libraries, none for a window, GL or audio"
}
check_libraries "the shipped scene" "${scene0[@]}"
cp "$work/libraries" "$work/libraries-one-frame"
check_libraries "the shipped scene, 120 frames" "${scene0Long[@]}"
cp "$work/libraries" "$work/libraries-long"
check_libraries "the 1,000-component scene" "${thousand[@]}"
if [ "$librariesOnly" -eq 1 ]; then
    sed 's/^/  /' "$work/libraries-one-frame"
    echo "and from the second frame on, for the analytics ping:"
    comm -13 "$work/libraries-one-frame" "$work/libraries-long" | sed 's/^/  /'
    exit 0
fi

# The floor: a program that only starts and returns, linked with libstdc++ like the game.
empty=()
if command -v c++ >/dev/null; then
    printf '#include <string>\nint main() { std::string s("x"); return int(s.size()) - 1; }\n' >"$work/empty.cpp"
    if c++ -O2 -o "$work/empty" "$work/empty.cpp" 2>/dev/null; then empty=("$work/empty"); fi
fi

wall_times_us() {  # runs, command...: each run's wall time in microseconds, fastest first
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
    printf '%s\n' "${times[@]}" | sort -n
}

times_us() {  # runs, command...: "median minimum" wall time in microseconds
    wall_times_us "$@" | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)], t[1] }'
}

median_ms() {  # runs, command...: the median wall time in ms, and min and max
    wall_times_us "$@" | awk '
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

echo "garage-auction --headless, start + 1 frame + quit, $runs runs each (targets: 2.5x the empty program, 5.5 ms, 12 MiB on the shipped scene)"
# On a shared machine the minimum is the steadier figure; the median shows what a start usually costs.
if [ ${#empty[@]} -gt 0 ]; then
    read -r floorMedian floorMin <<<"$(times_us "$runs" "${empty[@]}")"
    read -r oneMedian oneMin <<<"$(times_us "$runs" "${scene0[@]}")"
    awk -v em="$floorMedian" -v e="$floorMin" -v gm="$oneMedian" -v g="$oneMin" 'BEGIN {
        printf "  empty C++ program      median %.1f ms   min %.1f ms\n", em / 1000, e / 1000
        printf "  shipped scene          median %.1f ms   min %.1f ms: %.1fx the empty program (medians %.1fx)\n",
            gm / 1000, g / 1000, (e > 0) ? g / e : 0, (em > 0) ? gm / em : 0 }'
fi
echo "  shipped scene          $(median_ms "$runs" "${scene0[@]}")   $(peak_rss "${scene0[@]}")"
echo "  1,000 components       $(median_ms "$runs" "${thousand[@]}")   $(peak_rss "${thousand[@]}")"
read -r _ one <<<"$(times_us "$runs" "${scene0[@]}")"
read -r _ two <<<"$(times_us "$runs" "${scene0Two[@]}")"
read -r longMedian long <<<"$(times_us "$runs" "${scene0Long[@]}")"
added=$(comm -13 "$work/libraries-one-frame" "$work/libraries-long" | wc -l)
awk -v a="$one" -v b="$two" -v c="$long" -v cm="$longMedian" -v n="$added" 'BEGIN {
    printf "  shipped scene, 120 frames   median %.1f ms   min %.1f ms (minimum of 1 frame %.1f ms, 2 frames %.1f ms)\n",
        cm / 1000, c / 1000, a / 1000, b / 1000
    printf "    the second frame, where the ping opens libcurl and %d more shared objects: %.1f ms (the longest)\n", n - 1, (b - a) / 1000
    printf "    frames 3 to 120: %.3f ms each\n", (c - b) / 118 / 1000 }'
echo "    peak RSS: 1 frame $(peak_rss "${scene0[@]}" | sed 's/peak RSS //'), 120 frames $(peak_rss "${scene0Long[@]}" | sed 's/peak RSS //')"
echo "  10-line script         $(median_ms "$runs" "${session[@]}")"
