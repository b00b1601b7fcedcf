#!/usr/bin/env bash
# Builds gep (installing what a fresh machine lacks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target gep -j"$(nproc)" >/dev/null
exec ./build/gep
