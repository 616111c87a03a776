#!/usr/bin/env bash
# One command for a fresh machine: install, build the game (tests and benchmarks are left to
# tools/test.sh), play. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh garage-auction
exec ./build/garage-auction "$@"
