#!/usr/bin/env bash
# tools/startup-time.sh --libraries-only against a stand-in program that reports a fixed list of
# mapped files: every shared object counts, whatever its version looks like, and a window, GL or
# audio library fails the check even when its version holds letters.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/tools/startup-time.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

run() {  # name, expected exit status, expected text, mapped files...
    local name=$1 status=$2 expected=$3
    shift 3
    mkdir -p "$work/$name"
    printf '%s\n' "$@" >"$work/$name/maps"
    printf '#!/bin/sh\ncat "%s"\n' "$work/$name/maps" >"$work/$name/garage-auction"
    chmod +x "$work/$name/garage-auction"
    local got=0
    bash "$script" --libraries-only "$work/$name" >"$work/$name/out" 2>&1 || got=$?
    if { [ "$status" -eq 0 ] && [ "$got" -ne 0 ]; } || { [ "$status" -ne 0 ] && [ "$got" -eq 0 ]; } ||
        ! grep -qF -- "$expected" "$work/$name/out"; then
        echo "FAILED $name: exit $got, expected $status and \"$expected\"; it said:"
        sed 's/^/    /' "$work/$name/out"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

run letters 0 "the shipped scene: a headless run maps 3 shared libraries" \
    /usr/lib/x86_64-linux-gnu/libc.so.6 /usr/lib/x86_64-linux-gnu/libtinyobjloader.so.2rc10 \
    /usr/lib/x86_64-linux-gnu/libtinyobjloader.so.2rc10 /usr/lib/x86_64-linux-gnu/libz.so \
    /usr/lib/locale/C.utf8/LC_CTYPE /work/assets/Models/Safe.mesh
run window 1 "/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0rc1" \
    /usr/lib/x86_64-linux-gnu/libc.so.6 /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0rc1

echo "$((2 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
