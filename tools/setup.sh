#!/usr/bin/env bash
# Installs what the build needs on Debian, then configures and builds into ./build: everything,
# or only the one target named (bash tools/setup.sh garage-auction).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libtweeny-dev libbullet-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libsqlite3-dev libcurl4-openssl-dev libstb-dev libtinyobjloader-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth libgl1-mesa-dri valgrind
)
. tools/lib/packages.sh
install_missing_packages "${packages[@]}"

target=${1:-}
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" ${target:+--target "$target"}
