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
# The network-namespace test re-runs its own binary inside the namespaces it
# makes, in the roles of the suite DeviceFinderNetnsRole; disabled on their
# own, they stay out of CTest's listing instead of showing as not run.
roles='^DeviceFinderNetnsRole\.'

# Each phase says when it starts and how long it took, also when it fails.
started=$SECONDS
phase_name=
phase_start=$SECONDS
took() { local s=$(( SECONDS - $1 )); printf '%dm %02ds' $(( s / 60 )) $(( s % 60 )); }
end_phase() {
  [ -n "$phase_name" ] && echo "   $phase_name: $(took "$phase_start")"
  phase_name=
}
phase() {
  end_phase
  phase_name=$1
  phase_start=$SECONDS
  echo "== $1"
}
trap end_phase EXIT

build() {  # jobs, dir, extra cmake arguments...
  local j=$1 dir=$2; shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$j"
}

phase "normal build"
build "$jobs" build/release
(cd build/release && ctest -j "$jobs" --output-on-failure --timeout 300 -LE manual -E "$roles" | quiet)

phase "AddressSanitizer + UndefinedBehaviorSanitizer"
build "$san_jobs" build/asan -DTESSALY_SANITIZE=address -DTESSALY_BUILD_BENCHMARKS=OFF
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -j "$jobs" --output-on-failure --timeout 600 -LE 'manual|slow' -E "$roles" | quiet)

phase "ThreadSanitizer (tests labelled threads)"
build "$san_jobs" build/tsan -DTESSALY_SANITIZE=thread -DTESSALY_BUILD_BENCHMARKS=OFF
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   setarch "$(uname -m)" -R ctest -j "$jobs" --output-on-failure --timeout 600 -L threads -LE 'manual|slow' \
   -E "$roles" | quiet)

if ls testing/fuzz/*Fuzz.cpp >/dev/null 2>&1; then
  phase "fuzz targets (bounded)"
  build "$san_jobs" build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTESSALY_BUILD_FUZZERS=ON \
        -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCHMARKS=OFF -DTESSALY_SANITIZE=address
  for src in testing/fuzz/*Fuzz.cpp; do
    name=$(basename "$src" .cpp)
    corpus=$(mktemp -d)
    seeds="testing/fuzz/seeds/$name"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    ./build/fuzz/"$name" -runs="${FUZZ_RUNS:-20000}" -max_len=65536 -timeout=10 "$corpus" >/dev/null 2>"build/fuzz/$name.log" \
      || { echo "-- $name failed:"; tail -n 40 "build/fuzz/$name.log"; exit 1; }
    # libFuzzer's last line: "Done N runs in S second(s)".
    done_line=$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "build/fuzz/$name.log" | tail -n 1 || true)
    if [ -n "$done_line" ]; then
      echo "-- $name: $(awk '{print $2}' <<<"$done_line") inputs in $(awk '{print $5}' <<<"$done_line") s"
    else
      echo "-- $name: done"
    fi
    rm -rf "$corpus"
  done
fi
end_phase
echo "All test stages passed in $(took "$started")."
