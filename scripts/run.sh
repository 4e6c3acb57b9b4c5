#!/usr/bin/env bash
# Builds the engine and runs its console host against simulated devices on
# loopback (or on the network segments given as arguments).  Installing and
# building speak on standard error, so that standard output carries the
# program's lines alone (also for --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target tessaly_host >&2
exec ./build/release/tessaly_host "$@"
