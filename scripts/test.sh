#!/usr/bin/env bash
# Builds and runs every test: a normal build, AddressSanitizer with
# UndefinedBehaviorSanitizer, ThreadSanitizer on the tests labelled
# "threads", and each fuzz target for a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-14-dev
jobs=$(nproc)
# Sanitizer compiles take up to ~2 GB each: keep them within memory.
mem_gb=$(awk '/MemTotal/ {print int($2 / 1048576)}' /proc/meminfo)
san_jobs=$(( mem_gb / 2 < jobs ? mem_gb / 2 : jobs ))
(( san_jobs >= 1 )) || san_jobs=1

# One line per failing test and CTest's summary; passing tests stay quiet.
quiet() { grep -v -E '^ +Start +[0-9]+: |Test +#[0-9]+: .* Passed ' || true; }

build() {  # jobs, dir, extra cmake arguments...
  local j=$1 dir=$2; shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$j"
}

echo "== normal build"
build "$jobs" build/release
(cd build/release && ctest -j "$jobs" --output-on-failure --timeout 300 -LE manual | quiet)

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
build "$san_jobs" build/asan -DTESSALY_SANITIZE=address -DTESSALY_BUILD_BENCHMARKS=OFF
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -j "$jobs" --output-on-failure --timeout 600 -LE 'manual|slow' | quiet)

echo "== ThreadSanitizer (tests labelled threads)"
build "$san_jobs" build/tsan -DTESSALY_SANITIZE=thread -DTESSALY_BUILD_BENCHMARKS=OFF
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   setarch "$(uname -m)" -R ctest -j "$jobs" --output-on-failure --timeout 600 -L threads -LE 'manual|slow' | quiet)

if ls testing/fuzz/*Fuzz.cpp >/dev/null 2>&1; then
  echo "== fuzz targets (bounded)"
  build "$san_jobs" build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTESSALY_BUILD_FUZZERS=ON \
        -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCHMARKS=OFF -DTESSALY_SANITIZE=address
  for src in testing/fuzz/*Fuzz.cpp; do
    name=$(basename "$src" .cpp)
    corpus=$(mktemp -d)
    seeds="testing/fuzz/seeds/$name"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    echo "-- $name"
    ./build/fuzz/"$name" -runs="${FUZZ_RUNS:-20000}" -max_len=65536 -timeout=10 "$corpus" >/dev/null 2>"build/fuzz/$name.log" \
      || { tail -n 40 "build/fuzz/$name.log"; exit 1; }
    rm -rf "$corpus"
  done
fi
echo "All test stages passed."
