# Sourced by the instruction counters: checks that the program and valgrind are there and makes
# a scratch folder, $work, removed on exit. Expects $build to name the build folder.
binary="$build/garage-auction"
if [ ! -x "$binary" ]; then
    echo "no $binary; build it first" >&2
    exit 1
fi
if ! command -v valgrind >/dev/null; then
    echo "needs valgrind (Debian package valgrind)" >&2
    exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
