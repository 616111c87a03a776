#!/usr/bin/env bash
# Cross-compiles every headless layer and its tests for 64-bit ARM and runs the tests under
# qemu-user, so what a phone's CPU computes is checked here. Installs what it needs on Debian.
#
#     bash tools/cross-aarch64.sh          (build into build-aarch64/, then run the tests)
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
host_packages=(g++-aarch64-linux-gnu qemu-user cmake make pkg-config nlohmann-json3-dev libglm-dev
               libtweeny-dev libstb-dev)
arm_packages=(libbullet-dev libsqlite3-dev libcurl4-openssl-dev libspdlog-dev libfmt-dev libgtest-dev
              libgmock-dev libtinyobjloader-dev libcpp-httplib-dev)
missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
for p in "${arm_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p:arm64" 2>/dev/null | grep -q "install ok installed" || missing+=("$p:arm64")
done
if [ ${#missing[@]} -gt 0 ]; then
  dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGA_BUILD_RENDER=OFF -DGA_BUILD_BENCH=OFF
cmake --build build-aarch64 -j "${JOBS:-$(nproc)}"
cd build-aarch64
# Left out under emulation, all of them run natively in CI: the tests that start the game binary
# as a child process (the kernel here cannot run an ARM program without binfmt support), the ones
# that talk HTTP to a local peer (libcurl's multi interface makes no progress under qemu-user),
# and two that race threads or kill a forked child, which qemu-user does not emulate faithfully.
skip='^(Program|HttpClient|Pelorin[A-Za-z]*|Failures/Pelorin[A-Za-z]*|OncePerProcessTest)\.'
skip+='|^PreferenceStore\.WriteSurvivesKilledProcess$|^CollisionListenerTest\.ConcurrentSubscriptionsAreNotLost$'
ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300 -E "$skip"
