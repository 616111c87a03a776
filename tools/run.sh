#!/usr/bin/env bash
# One command for a fresh machine: install, build, play.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
exec ./build/garage-auction "$@"
