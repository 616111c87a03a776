#!/usr/bin/env bash
# One command for a fresh machine: install, build, run the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 300
