#!/usr/bin/env bash
# Sets up, builds and runs every test (the sanitizer build), on a machine with nothing but Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Asan -DZONDREL_BENCH=OFF >/dev/null
cmake --build build/test -j"$jobs"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy TZ=UTC
# Leaks are reported; only the font libraries' deliberate caches are ignored.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
cd build/test
ctest -j"$jobs" --output-on-failure --timeout 300
