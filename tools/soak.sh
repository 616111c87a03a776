#!/usr/bin/env bash
# Builds the soak (bench/soak.cpp) into build/ and plays that many headless rounds of the shipped
# game (default 10000), printing resident memory and the preference store's size every 1,000
# rounds; the exit code says whether both stayed flat. Not part of the test run: it takes minutes.
#
#     bash tools/soak.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGA_BUILD_BENCH=ON >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target soak
build/bench/soak "${1:-10000}"
