#!/usr/bin/env bash
# Builds the engine and runs its console host against simulated devices on
# loopback (or on the network segments given as arguments).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target tessaly_host
exec ./build/release/tessaly_host "$@"
