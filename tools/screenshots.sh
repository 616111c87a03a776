#!/usr/bin/env bash
# Plays one round of the game in a virtual display through taps, as a player would, and saves a
# picture of each screen into docs/screens/ (or the folder given).
#
#     bash tools/screenshots.sh [FOLDER]
#
# The round is seeded, so it is the same every time: the suburban garage, a bot's raise, the
# player's raise, three sales and a profit. Where the items show is first asked of a headless run
# (tap-at says where it taps), so the window run taps at plain pixel positions.
#
# Then the garage choice and the auction on the other common shapes of screen: a tablet (3:4), a
# tall phone (9:21) and a desktop window (16:9), as choice-3x4.png, auction-9x21.png and so on.
# On those the canvas grows past 1080x1920, so the buttons are pressed by their path.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screens}
game=${GA_BINARY:-build/garage-auction}
[ -x "$game" ] || bash tools/setup.sh garage-auction
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=5
# Virtual displays started at the same moment by parallel runs can pick the same free number and
# one of them fails to start; starting the search from this run's own number keeps them apart.
display=$((200 + $$ % 600))
items=(Safe Television Toolbox)

# A quit sets the flags that make the next start show the intro and the hints.
"$game" --headless --seed "$seed" --data-dir "$work/learn" --frames 2 >/dev/null 2>&1
cp -r "$work/learn" "$work/play"
cp -r "$work/learn" "$work/fresh"
{
  echo "wait 0.5"; echo "press Canvas/Intro/Content/Tap"; echo "wait 2.5"
  echo "press Canvas/Garage Choice/Content/Bid"; echo "wait 2.2"
  echo "press Canvas/Auction/Content/Raise"; echo "wait 3.3"
  for item in "${items[@]}"; do echo "tap-at SuburbanGarage(Clone)/Items/$item"; done
} >"$work/learn.txt"
mapfile -t taps < <("$game" --headless --seed "$seed" --data-dir "$work/learn" --script "$work/learn.txt" 2>&1 |
  sed -n 's/.* tap-at .* taps \([0-9]*\) \([0-9]*\)$/\1 \2/p')
[ "${#taps[@]}" -eq "${#items[@]}" ] || { echo "screenshots: could not find the items on screen" >&2; exit 1; }

# Buttons by their place on the 1080x1920 reference screen.
cat >"$work/round.txt" <<SCRIPT
wait 1.0
screenshot $out/intro.png
tap 540 1400
wait 0.7
screenshot $out/title-flight.png
wait 1.7
screenshot $out/choice.png
tap 540 1500
wait 2.3
screenshot $out/auction.png
tap 540 1520
wait 0.4
screenshot $out/auction-you-lead.png
wait 2.2
screenshot $out/purchase.png
wait 1.0
tap ${taps[0]}
wait 0.3
screenshot $out/selling.png
tap ${taps[1]}
wait 0.3
tap ${taps[2]}
wait 2.5
screenshot $out/result.png
quit
SCRIPT
SDL_AUDIODRIVER=dummy xvfb-run -a -n "$display" -s "-screen 0 1280x1024x24" \
  "$game" --seed "$seed" --data-dir "$work/play" --script "$work/round.txt" 2>"$work/log" ||
  { cat "$work/log" >&2; exit 1; }
grep -q "State changed to Result!" "$work/log" || { echo "screenshots: the round did not reach the result" >&2; exit 1; }

# Giving up: SKIP, and the camera on its way to the next garage.
cp -r "$work/fresh" "$work/skip"
cat >"$work/skip.txt" <<SCRIPT
wait 0.5
press Canvas/Intro/Content/Tap
wait 2.5
press Canvas/Garage Choice/Content/Bid
wait 2.3
press Canvas/Auction/Content/Skip
wait 0.25
screenshot $out/skip-flight.png
quit
SCRIPT
SDL_AUDIODRIVER=dummy xvfb-run -a -n "$display" -s "-screen 0 1280x1024x24" \
  "$game" --seed "$seed" --data-dir "$work/skip" --script "$work/skip.txt" 2>"$work/log" ||
  { cat "$work/log" >&2; exit 1; }

for shape in 3x4:768x1024 9x21:450x1050 16x9:1280x720; do
  name=${shape%%:*} size=${shape#*:}
  rm -rf "$work/shape" && cp -r "$work/fresh" "$work/shape"
  cat >"$work/shape.txt" <<SCRIPT
wait 0.5
press Canvas/Intro/Content/Tap
wait 2.5
screenshot $out/choice-$name.png
press Canvas/Garage Choice/Content/Bid
wait 2.3
screenshot $out/auction-$name.png
quit
SCRIPT
  SDL_AUDIODRIVER=dummy xvfb-run -a -n "$display" -s "-screen 0 1600x1200x24" \
    "$game" --window "$size" --seed "$seed" --data-dir "$work/shape" --script "$work/shape.txt" 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
done
echo "screenshots: saved into $out"
