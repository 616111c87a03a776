#!/usr/bin/env bash
# Builds what the browser build links besides the game: Bullet's collision module and SQLite,
# compiled for wasm32 from Debian's own source packages, and emscripten's system libraries in the
# build's cache. Installs the Debian packages it needs first.
#
#     bash tools/web/deps.sh [BUILD_DIR]          (default: build-web)
#
# Leaves BUILD_DIR/deps/include (bullet/... laid out as Debian's /usr/include/bullet, sqlite3.h),
# BUILD_DIR/deps/lib (libLinearMath.a, libBulletCollision.a, libsqlite3.a, pkgconfig/) and a
# probe page in BUILD_DIR/probe. The versions built are those of the machine's libbullet-dev and
# libsqlite3-dev, so the page and the desktop game run the same library code; a second run with
# the same versions and the same scripts does nothing.
#
# Nothing is downloaded but Debian's packages and source packages. The source packages come
# through a deb-src list of the build's own, made from the machine's mirror and suites; the
# machine's apt configuration is only read.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build-web}
mkdir -p "$build"
build=$(cd "$build" && pwd)
work=$build/deps-build
deps=$build/deps
jobs=${JOBS:-$(nproc)}
[ "$jobs" -le 8 ] || jobs=8

say() { echo "deps: $*"; }
step_start=$SECONDS
step() {  # a finished step, with the seconds it took
  echo "deps: $* [$((SECONDS - step_start)) s]"
  step_start=$SECONDS
}
die() { echo "deps: error: $*" >&2; exit 1; }
trap 'echo "deps: error: failed at line $LINENO: $BASH_COMMAND" >&2' ERR

# Runs a step quietly into its own log; on failure shows the log's end and stops.
run_logged() {
  local log=$work/logs/$1.log
  shift
  mkdir -p "$work/logs"
  if ! "$@" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "$(basename "$log" .log) failed; the whole log is $log"
  fi
}

# --- packages ---------------------------------------------------------------------------------
# The native -dev packages name the versions to build and tell Bullet's precision; tcl, gcc and
# make generate SQLite's amalgamation the package's own way.
packages=(emscripten binaryen nodejs node-acorn dpkg-dev xz-utils tcl gcc make libc6-dev
          libbullet-dev libsqlite3-dev)
. tools/lib/packages.sh
install_missing_packages "${packages[@]}" || die "could not install: ${packages[*]}"
step "packages: ${packages[*]} installed"

. tools/web/env.sh "$build"

source_version() {  # the source package version behind an installed binary package
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || die "$1 is not installed"
}
bullet_version=$(source_version libbullet-dev)
sqlite_version=$(source_version libsqlite3-dev)
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
# Measured on wasm: Bullet at -Os casts rays three to four times slower than at -O2 and saves
# under 70 KB of the linked page; SQLite at -O2 adds over 350 KB to it and is no faster than at
# -Os. GA_WEB_DEPS_OPT sets both at once, to measure again.
bullet_opt=${GA_WEB_DEPS_OPT:--O2}
sqlite_opt=${GA_WEB_DEPS_OPT:--Os}
key="bullet=$bullet_version sqlite3=$sqlite_version emscripten=$emscripten_version"
key+=" flags=$bullet_opt $sqlite_opt $GA_WEB_CFLAGS | $GA_WEB_LDFLAGS"
key+=" scripts=$(cat tools/web/deps.sh tools/web/env.sh tools/web/probe/probe.cpp | sha256sum | cut -c1-16)"
stamp=$deps/stamp
outputs=("$deps"/lib/lib{LinearMath,BulletCollision,sqlite3}.a "$deps/include/sqlite3.h"
         "$deps/include/bullet/btBulletCollisionCommon.h" "$build/probe/probe.wasm")
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] && ls "${outputs[@]}" >/dev/null 2>&1; then
  say "up to date: bullet $bullet_version, sqlite3 $sqlite_version in $deps"
  exit 0
fi
rm -f "$stamp"

# --- source packages --------------------------------------------------------------------------
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Cache::srcpkgcache=$apt_dir/cache/srcpkgcache.bin"
  -o "Dir::Cache::pkgcache=$apt_dir/cache/pkgcache.bin"
)

# The machine's Debian archives (any mirror, snapshot or proxy whose path ends in debian or
# debian-security), from deb822 .sources files and one-line .list files alike, as deb-src
# entries. Other archives (third-party repositories) carry no Debian source packages.
machine_list=/etc/apt/sources.list machine_parts=/etc/apt/sources.list.d/
eval "$(apt-config shell machine_list Dir::Etc::sourcelist/f machine_parts Dir::Etc::sourceparts/d)"
machine_files=()
for f in "$machine_list" "$machine_parts"*.list "$machine_parts"*.sources; do
  [ -f "$f" ] && machine_files+=("$f")
done
[ ${#machine_files[@]} -gt 0 ] || die "no apt sources on this machine (looked in $machine_list and $machine_parts)"
awk '
  function debian_archive(uri) { return uri ~ /\/debian(-security)?(\/[0-9]+T[0-9]+Z)?\/?$/ }
  function add(uri, suite, comps, signed,   key) {
    if (!debian_archive(uri) || suite == "" || comps == "") return
    key = uri "\t" comps "\t" signed
    if (!(key in suites)) { order[++n] = key; suites[key] = "" }
    if ((" " suites[key] " ") !~ (" " suite " ")) suites[key] = suites[key] (suites[key] == "" ? "" : " ") suite
  }
  function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
  function flush(   i, u, s, nu, ns) {
    if (types ~ /(^| )deb(-src)?( |$)/ && tolower(enabled) != "no") {
      nu = split(uris, u, /[ \t]+/); ns = split(suitelist, s, /[ \t]+/)
      for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) add(u[i], s[j], comps, signed)
    }
    types = uris = suitelist = comps = signed = enabled = field = ""
  }
  FILENAME ~ /\.sources$/ {
    if (FNR == 1) flush()
    if ($0 ~ /^[ \t]*#/) next
    if ($0 ~ /^[ \t]*$/) { flush(); next }
    if ($0 ~ /^[ \t]/) {                      # a continuation line
      if (field == "signed-by") signed = ""   # an inline key: the machine keyring stands in
      else if (field == "uris") uris = uris " " trim($0)
      else if (field == "suites") suitelist = suitelist " " trim($0)
      else if (field == "components") comps = comps " " trim($0)
      next
    }
    field = tolower(trim(substr($0, 1, index($0, ":") - 1)))
    value = trim(substr($0, index($0, ":") + 1))
    if (field == "types") types = value
    else if (field == "uris") uris = value
    else if (field == "suites") suitelist = value
    else if (field == "components") comps = value
    else if (field == "signed-by") signed = (value ~ /^\//) ? value : ""
    else if (field == "enabled") enabled = value
    next
  }
  {
    flush()
    sub(/#.*/, "")
    if ($1 != "deb" && $1 != "deb-src") next
    line = $0; signed = ""
    if (match(line, /\[[^]]*\]/)) {
      opts = substr(line, RSTART + 1, RLENGTH - 2)
      if (match(opts, /signed-by=[^ \t]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
      line = substr(line, 1, index(line, "[") - 1) substr(line, index(line, "]") + 1)
    }
    $0 = line                                 # split again, without the options
    comps = ""
    for (i = 4; i <= NF; i++) comps = comps (comps == "" ? "" : " ") $i
    add($2, $3, comps, signed)
  }
  END {
    flush()
    for (i = 1; i <= n; i++) {
      split(order[i], k, "\t")
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", k[1], suites[order[i]], k[2]
      if (k[3] != "") printf "Signed-By: %s\n", k[3]
      printf "\n"
    }
  }
' "${machine_files[@]}" >"$apt_dir/sources.list.d/debian-src.sources"
[ -s "$apt_dir/sources.list.d/debian-src.sources" ] ||
  die "no Debian archive among the machine's apt sources (${machine_files[*]})"
run_logged apt-update apt-get "${apt_options[@]}" update
step "source lists: $(awk '/^URIs:/ { u = $2 } /^Suites:/ { $1 = ""; printf "%s%s (%s)", sep, u, substr($0, 2); sep = ", " }' \
  "$apt_dir/sources.list.d/debian-src.sources")"

# Unpacks PACKAGE at VERSION into $work/src (Debian's patches applied); when the mirror has moved
# on from the machine's version, takes what it serves now and says so.
fetch_source() {
  local package=$1 version=$2 log=$work/logs/source-$1.log
  mkdir -p "$work/logs"
  if ! (cd "$work/src" && apt-get "${apt_options[@]}" source --only-source "$package=$version") >"$log" 2>&1; then
    say "warning: the mirror no longer serves $package $version, the machine's version; taking its newest"
    (cd "$work/src" && apt-get "${apt_options[@]}" source --only-source "$package") >"$log" 2>&1 ||
      { tail -n 20 "$log" >&2; die "apt-get source $package failed; the whole log is $log"; }
  fi
}
rm -rf "$work/src"
mkdir -p "$work/src"
fetch_source bullet "$bullet_version"
fetch_source sqlite3 "$sqlite_version"
bullet_src=$(find "$work/src" -maxdepth 1 -type d -name 'bullet-*' | head -n 1)
sqlite_src=$(find "$work/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
if [ -z "$bullet_src" ] || [ -z "$sqlite_src" ]; then
  die "apt-get source left no bullet or sqlite3 tree in $work/src"
fi
step "sources: $(find "$work/src" -maxdepth 1 -name "*.dsc" -printf "%f " | sed "s/\.dsc//g")(Debian's patches applied)"

rm -rf "$deps"
mkdir -p "$deps/include/bullet" "$deps/lib/pkgconfig"
# shellcheck disable=SC2206  # the flags are words
common_flags=(-DNDEBUG $GA_WEB_CFLAGS)

# Compiles the files named in LIST (relative to SRC_DIR) with COMPILER and FLAGS into OUT_DIR,
# JOBS at a time, then archives them as lib$LIBRARY.a.
compile_archive() {
  local library=$1 compiler=$2 src_dir=$3 out_dir=$4 list=$5
  shift 5
  rm -rf "$out_dir"
  mkdir -p "$out_dir"
  # shellcheck disable=SC2016  # expanded by the inner shell
  if ! xargs -a "$list" -P "$jobs" -I{} bash -c '
      file=$1 compiler=$2 src=$3 out=$4/$(echo "$1" | tr / _).o; shift 4
      "$compiler" "$@" -c "$src/$file" -o "$out" || exit 255
    ' compile {} "$compiler" "$src_dir" "$out_dir" "$@" >"$work/logs/$library.log" 2>&1; then
    tail -n 30 "$work/logs/$library.log" >&2
    die "compiling $library failed; the whole log is $work/logs/$library.log"
  fi
  rm -f "$deps/lib/lib$library.a"
  (cd "$out_dir" && emar rcs "$deps/lib/lib$library.a" ./*.o) || die "archiving lib$library.a failed"
}

# --- Bullet -----------------------------------------------------------------------------------
# Only the collision module: the game asks for ray casts and overlaps, never for dynamics. The
# file lists are the package's own (its CMakeLists), with the definitions its CMake passes by
# default and Debian keeps; the precision follows Debian's bullet.pc.
bullet_flags=(-DUSE_GRAPHICAL_BENCHMARK "-I$bullet_src/src")
bullet_pc_cflags=$(sed -n 's/^Cflags://p' /usr/lib/*/pkgconfig/bullet.pc 2>/dev/null | head -n 1)
precision=single
if [[ "$bullet_pc_cflags" == *-DBT_USE_DOUBLE_PRECISION* ]]; then
  bullet_flags+=(-DBT_USE_DOUBLE_PRECISION)
  precision=double
fi
mkdir -p "$work/lists"
for module in LinearMath BulletCollision; do
  awk -v m="$module" '
    $0 ~ "^SET\\(" m "_SRCS" { on = 1; next }
    on && /\)/ { on = 0 }
    on { gsub(/[ \t\r]/, ""); if ($0 ~ /\.cpp$/) print }
  ' "$bullet_src/src/$module/CMakeLists.txt" >"$work/lists/$module.txt"
  [ -s "$work/lists/$module.txt" ] || die "found no $module sources in $bullet_src/src/$module/CMakeLists.txt"
  compile_archive "$module" em++ "$bullet_src/src/$module" "$work/obj/$module" "$work/lists/$module.txt" \
    "$bullet_opt" "${common_flags[@]}" "${bullet_flags[@]}"
  (cd "$bullet_src/src" && find "$module" -name '*.h' -exec install -D -m 644 {} "$deps/include/bullet/{}" \;)
  step "bullet: lib$module.a ($(wc -l <"$work/lists/$module.txt") files, $precision precision, $bullet_opt)"
done
# Debian installs the collision umbrella header twice: beside the modules and inside its own.
install -m 644 "$bullet_src/src/btBulletCollisionCommon.h" "$deps/include/bullet/"
install -m 644 "$bullet_src/src/btBulletCollisionCommon.h" "$deps/include/bullet/BulletCollision/"

# --- SQLite -----------------------------------------------------------------------------------
# Debian's source package is SQLite's full tree with Debian's patches (security fixes among
# them) and no amalgamation, so the amalgamation is generated here as upstream's build does it,
# with the native compiler and tclsh, from the patched tree.
sqlite_gen=$work/sqlite-gen
rm -rf "$sqlite_gen"
mkdir -p "$sqlite_gen"
run_logged sqlite-configure env -C "$sqlite_gen" "$sqlite_src/configure" --disable-tcl --disable-readline --disable-shared
run_logged sqlite-amalgamation make -C "$sqlite_gen" -j "$jobs" sqlite3.c sqlite3.h
# A single-threaded page with one connection to one small key-value table: no mutexes, no
# extensions, none of the deprecated or rarely used interfaces. WAL stays in (the store asks for
# it); so does everything the store uses: transactions, upserts, pragma table-valued functions.
sqlite_flags=(
  -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
  -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK
  -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_JSON -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_MAX_EXPR_DEPTH=0
  -DSQLITE_USE_ALLOCA -DHAVE_USLEEP=1 -DHAVE_LOCALTIME_R=1
)
echo sqlite3.c >"$work/lists/sqlite3.txt"
compile_archive sqlite3 emcc "$sqlite_gen" "$work/obj/sqlite3" "$work/lists/sqlite3.txt" \
  "$sqlite_opt" "${common_flags[@]}" "${sqlite_flags[@]}"
install -m 644 "$sqlite_gen/sqlite3.h" "$deps/include/"
step "sqlite3: libsqlite3.a (amalgamation of $(sed -n 's/^#define SQLITE_VERSION  *"\(.*\)"/\1/p' "$sqlite_gen/sqlite3.h"), $sqlite_opt)"

# pkg-config files in the shape of Debian's, for PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig.
bullet_defines=""
if [ "$precision" = double ]; then bullet_defines=" -DBT_USE_DOUBLE_PRECISION"; fi
cat >"$deps/lib/pkgconfig/bullet.pc" <<EOF
prefix=$deps
libdir=\${prefix}/lib
includedir=\${prefix}/include/bullet

Name: bullet
Description: Bullet's collision module for wasm32 (LinearMath, BulletCollision)
Version: ${bullet_version%%+*}
Libs: -L\${libdir} -lBulletCollision -lLinearMath
Cflags: -I\${includedir}$bullet_defines
EOF
cat >"$deps/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$deps
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine for wasm32, single-threaded
Version: ${sqlite_version%%-*}
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF

# --- emscripten's system libraries, through the probe ------------------------------------------
# Linking the probe makes emcc build into the cache every system library the game links: libc,
# libc++ and libc++abi with wasm exceptions, the allocator, and the GL, HTML5, fetch and IDBFS
# libraries. The first time this is most of the run.
# It links to a .js of its own with a page written here: emcc's own page generation runs Debian's
# HTML minifier at -O1 and above, which fails in 3.1.6 (it is handed its options as one nested
# list), and the game brings its own page anyway.
mkdir -p "$build/probe"
# shellcheck disable=SC2086  # the flags are words
run_logged probe em++ -std=c++20 -O2 "${common_flags[@]}" "-I$deps/include/bullet" "-I$deps/include" \
  tools/web/probe/probe.cpp "-L$deps/lib" -lBulletCollision -lLinearMath -lsqlite3 \
  $GA_WEB_LDFLAGS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 \
  -lidbfs.js -sENVIRONMENT=web -o "$build/probe/probe.js"
cat >"$build/probe/probe.html" <<'PAGE'
<!doctype html>
<html>
<head><meta charset="utf-8"><title>probe: running</title></head>
<body>
<canvas id="canvas" width="64" height="64"></canvas>
<pre id="probe-results"></pre>
<script src="probe.js"></script>
</body>
</html>
PAGE
step "probe: $build/probe/probe.html ($(stat -c %s "$build/probe/probe.wasm") bytes of wasm); cache $EM_CACHE"

for library in LinearMath BulletCollision sqlite3; do
  printf 'deps: %-22s %8d bytes\n' "lib$library.a" "$(stat -c %s "$deps/lib/lib$library.a")"
done
# The unpacked trees and objects served only this run; the logs and the fetched source packages stay.
rm -rf "$work/src"/*/ "$work/sqlite-gen" "$work/obj"
echo "$key" >"$stamp"
say "done: $deps [$SECONDS s in all]"
