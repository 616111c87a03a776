# shellcheck shell=bash
# Sourced by the browser build's scripts: makes Debian's emscripten work offline and for any user.
#
#     . tools/web/env.sh BUILD_DIR        (default: build-web beside tools/)
#
# Name the folder: sourced without arguments, "." hands on the calling script's own arguments.
#
# Debian ships emscripten with a frozen cache of system libraries in /usr/share/emscripten/cache,
# which only root can write and which emcc refuses to add to. The build gets a cache of its own
# inside the build folder instead, and a config that lets emcc fill it: the first link builds
# whatever variant of libc, libc++ or the JS libraries it asks for, later ones reuse it.

ga_web_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
GA_WEB_BUILD_DIR=${1:-${GA_WEB_BUILD_DIR:-$ga_web_root/build-web}}
mkdir -p "$GA_WEB_BUILD_DIR"
GA_WEB_BUILD_DIR=$(cd "$GA_WEB_BUILD_DIR" && pwd)
export GA_WEB_BUILD_DIR

export EM_CACHE=$GA_WEB_BUILD_DIR/emcache

# Debian's config with the cache unfrozen; everything else (clang-14, lld-14, binaryen, node)
# stays as the package set it. Rewritten only when it changes, so emcc's sanity check, which
# reruns whenever the config does, runs once.
ga_web_config=$(sed 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten)
if [ ! -f "$GA_WEB_BUILD_DIR/emscripten.config" ] ||
   [ "$(cat "$GA_WEB_BUILD_DIR/emscripten.config")" != "$ga_web_config" ]; then
  printf '%s\n' "$ga_web_config" >"$GA_WEB_BUILD_DIR/emscripten.config"
fi
export EM_CONFIG=$GA_WEB_BUILD_DIR/emscripten.config

# emcc's JS optimizer needs acorn, which Debian ships under /usr/share/nodejs; Debian's own build
# of Node looks there by itself, other builds (the Node 20 some machines carry) do not.
case ":${NODE_PATH:-}:" in
  *:/usr/share/nodejs:*) ;;
  *) export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ;;
esac

# Debian's emcc runs on Debian's Python, not on whichever python3 comes first in PATH.
if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi

# emcc builds the cache's libraries on os.cpu_count() processes, which counts every core of the
# machine whatever the affinity; the machine is shared, so at most 8, and no more than are ours.
if [ -z "${EMCC_CORES:-}" ]; then
  EMCC_CORES=$(nproc)
  [ "$EMCC_CORES" -le 8 ] || EMCC_CORES=8
  export EMCC_CORES
fi

# The flags that everything linked into one page must share: the libraries built by deps.sh and
# the game are compiled with the same ones. Wasm exceptions are native to the engine (no JS
# trampoline around every call that may throw).
export GA_WEB_CFLAGS=${GA_WEB_CFLAGS:-"-fwasm-exceptions -ffp-contract=off"}
export GA_WEB_LDFLAGS=${GA_WEB_LDFLAGS:-"-fwasm-exceptions"}

unset ga_web_root ga_web_config
