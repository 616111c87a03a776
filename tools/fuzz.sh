#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build-fuzz/ and runs one of them,
# or each in turn, for a bounded time:
#
#     bash tools/fuzz.sh TARGET|all SECONDS      (targets: record scene script settings http json)
#
# Inputs that reach new code are kept in build-fuzz/corpus/TARGET/ (not committed; the seeds are
# tests/fuzz/corpus/TARGET/). A crash stops the run and leaves its input in
# build-fuzz/crashes/TARGET/: fix the fault, then commit that file to tests/fuzz/regressions/TARGET/,
# where the normal test run replays it. Installs clang and its fuzzer runtime on Debian if missing.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(record scene script settings http json)
usage="usage: bash tools/fuzz.sh TARGET|all SECONDS (targets: ${all[*]})"
which=${1:?$usage}
seconds=${2:?$usage}
if [ "$which" = all ]; then
  targets=("${all[@]}")
elif [[ " ${all[*]} " == *" $which "* ]]; then
  targets=("$which")
else
  echo "$usage" >&2
  exit 2
fi
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }

# -fsanitize=fuzzer links libclang_rt.fuzzer, which clang only recommends.
packages=(clang libclang-rt-14-dev)
. tools/lib/packages.sh
install_missing_packages "${packages[@]}"

jobs=${JOBS:-$(nproc)}
cmake -S . -B build-fuzz -DGA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/crashes/$target"
  seeds=()
  for folder in "tests/fuzz/corpus/$target" "tests/fuzz/regressions/$target"; do
    [ -d "$folder" ] && seeds+=("$folder")
  done
  echo "fuzz: $target for ${seconds}s"
  "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target/" \
    "build-fuzz/corpus/$target" "${seeds[@]}"
done
