#!/usr/bin/env bash
# The browser build's tests: builds build-web/ (bash tools/web.sh --no-serve), installs the test
# driver from npm and Debian's Chromium, and plays the page headless by touch. The desktop
# program in build/ must be built (tools/setup.sh): the tests compare with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web.sh --no-serve
. tools/lib/packages.sh
install_missing_packages chromium xvfb xauth
# Node.js may come from elsewhere with npm inside it; Debian's npm is only for Debian's Node.js.
command -v npm >/dev/null || install_missing_packages npm
npm --prefix tests/web ci --no-audit --no-fund
npm --prefix tests/web test
