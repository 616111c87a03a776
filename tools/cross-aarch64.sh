#!/usr/bin/env bash
# Cross-compiles every headless layer and its tests for 64-bit ARM and runs the tests under
# qemu-user, so what a phone's CPU computes is checked here. Installs what it needs on Debian.
#
#     bash tools/cross-aarch64.sh          (build into build-aarch64/, then run the tests)
set -euo pipefail
cd "$(dirname "$0")/.."

host_packages=(g++-aarch64-linux-gnu qemu-user cmake make pkg-config nlohmann-json3-dev libglm-dev
               libtweeny-dev libstb-dev)
arm_packages=(libbullet-dev libsqlite3-dev libcurl4-openssl-dev libspdlog-dev libfmt-dev libgtest-dev
              libgmock-dev libtinyobjloader-dev libcpp-httplib-dev)
. tools/lib/packages.sh
install_missing_packages "${host_packages[@]}" "${arm_packages[@]/%/:arm64}"

cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGA_BUILD_RENDER=OFF -DGA_BUILD_BENCH=OFF
cmake --build build-aarch64 -j "${JOBS:-$(nproc)}"
cd build-aarch64
# Left out under emulation, all of them run natively in CI: the tests that start the game binary
# as a child process, headless_libraries among them (the kernel here cannot run an ARM program
# without binfmt support; the seeded round below runs it under qemu-user directly), the ones
# that talk HTTP to a local peer (libcurl's multi interface makes no progress under qemu-user),
# those that start threads or kill a forked child, which qemu-user does not emulate faithfully, and
# the simulator's rounds and the scene fuzz replay's run of the shipped scene, whose session
# analytics ping over HTTP.
skip='^(Program|GameScene|SessionReplay|HttpClient|Pelorin[A-Za-z]*|Failures/Pelorin[A-Za-z]*|OncePerProcessTest|Simulate)\.'
skip+='|^PreferenceStore\.WriteSurvivesKilledProcess$|^CollisionListenerTest\.ConcurrentSubscriptionsAreNotLost$'
skip+='|^BlockCache\.AThreadKeepsWhatItFreed$'
skip+='|^SimulateRunFolder\.IsRemovedWhenTheRunEndsAlsoByAKill$'
skip+='|^headless_libraries$|^SimulateCommand\.WritesTheTableJsonCsvAndPlot$|^fuzz_replay_scene$'
ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300 -E "$skip"

# The same seeded round on both CPUs must end in the same state: the dumps of the money, the
# result's counter and the garage (positions included), byte for byte.
cd ..
native=build/garage-auction
if [ -x "$native" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cat >"$work/round.txt" <<'SCRIPT'
frames 3
press Canvas/Garage Choice/Content/Bid
wait 2.2
press Canvas/Auction/Content/Raise
wait 3.3
tap-at SuburbanGarage(Clone)/Items/Safe
tap-at SuburbanGarage(Clone)/Items/Television
tap-at SuburbanGarage(Clone)/Items/Toolbox
wait 1.2
dump Canvas/Money/Amount
dump Canvas/Result/Content/Counter
dump SuburbanGarage(Clone)
SCRIPT
  for cpu in native arm; do
    runner=("$native")
    [ "$cpu" = arm ] && runner=(qemu-aarch64 -L /usr/aarch64-linux-gnu build-aarch64/garage-auction)
    "${runner[@]}" --headless --seed 5 --utc-start 1800000000 --data-dir "$work/$cpu" --assets assets \
      --script "$work/round.txt" >"$work/$cpu.out" 2>/dev/null
  done
  if cmp -s "$work/native.out" "$work/arm.out"; then
    echo "cross-aarch64: the seeded round ends the same on both CPUs ($(wc -l <"$work/native.out") dump lines)"
  else
    echo "cross-aarch64: the seeded round differs between x86-64 and ARM:" >&2
    diff "$work/native.out" "$work/arm.out" >&2 || true
    exit 1
  fi
else
  echo "cross-aarch64: no native build/garage-auction to compare the seeded round with; skipped"
fi
