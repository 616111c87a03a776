#!/usr/bin/env bash
# The game for phones' browsers: installs what is missing, builds build-web/ (the page, its
# script, the .wasm and the packed assets) and serves it.
#
#     bash tools/web.sh [--port N] [--host ADDRESS] [--no-serve]
#
# It serves on 127.0.0.1:8000 by default; --host 0.0.0.0 lets a phone on the same network open
# http://THIS-MACHINE:8000/. --no-serve only builds.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
host=127.0.0.1
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=${2:?--port needs a number}; shift 2 ;;
    --host) host=${2:?--host needs an address}; shift 2 ;;
    --no-serve) serve=0; shift ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web: --port takes a number, not '$port'" >&2; exit 2 ;; esac

build=build-web
# Emscripten, Bullet and SQLite for wasm32, emscripten's own libraries.
bash tools/web/deps.sh "$build"
. tools/lib/packages.sh
install_missing_packages cmake make python3 python3-fonttools fonts-dejavu-core \
  libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libtweeny-dev libstb-dev libtinyobjloader-dev
. tools/web/env.sh "$build"

# The page carries only the glyphs the game draws (its text renderer's character set), so the two
# fonts cost a few tens of kilobytes instead of well over a megabyte.
fonts=$build/fonts
glyphs="U+0020-007E,U+00A0-00FF,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026,U+20AC,U+2190,U+2192,U+2713"
mkdir -p "$fonts"
for face in DejaVuSans DejaVuSans-Bold; do
  source=/usr/share/fonts/truetype/dejavu/$face.ttf
  if [ ! -s "$fonts/$face.ttf" ] || [ "$source" -nt "$fonts/$face.ttf" ]; then
    /usr/bin/python3 -m fontTools.subset "$source" --unicodes="$glyphs" --no-hinting --layout-features= \
      --output-file="$fonts/$face.ttf"
  fi
done

emcmake cmake -S . -B "$build/cmake" -DCMAKE_BUILD_TYPE=Release -DGA_WEB_DEPS="$PWD/$build/deps" \
  -DGA_WEB_FONTS="$PWD/$fonts" -DGA_WEB_PAGE_DIR="$PWD/$build" >"$build/configure.log" ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build/cmake" -j "$(nproc)"
echo "web: built $build/ (index.html, garage-auction.js, .wasm, .data)"

[ "$serve" -eq 1 ] || exit 0
echo "web: serving http://$host:$port/ (Ctrl+C stops)"
exec python3 tools/web/serve.py --host "$host" --port "$port" "$build"
