#!/usr/bin/env bash
# Builds the engine and runs the demo host against simulated devices on
# loopback (or on the network segments given as arguments).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target tessaly_demo
exec ./build/release/tessaly_demo "$@"
