#!/usr/bin/env bash
# One command for a fresh machine: install, build, run the whole test suite: the desktop build's
# tests, then the browser build's, which play the page in headless Chromium by touch.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 300)
bash tools/web-test.sh
