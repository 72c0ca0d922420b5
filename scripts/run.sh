#!/usr/bin/env bash
# Sets up, builds and opens the app against the local development peers (backend and signalling server),
# on the simulated Android device with the simulated game-networking plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZONDREL_TESTS=OFF -DZONDREL_BENCH=OFF >/dev/null
cmake --build build/run -j"$jobs"

mkdir -p build/run/peers
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
if [ -x build/run/devpeer/devpeer_backend ]; then
  build/run/devpeer/devpeer_backend --settings settings/default.json --fixtures devpeer/fixtures \
    --log build/run/peers/backend.log >build/run/peers/backend.out 2>&1 &
  pids+=($!)
fi
if [ -x build/run/devpeer/devpeer_signal ]; then
  build/run/devpeer/devpeer_signal --settings settings/default.json >build/run/peers/signal.out 2>&1 &
  pids+=($!)
  sleep 0.5
fi
if [ -x build/run/devpeer/devpeer_host ]; then
  # A scripted hosting phone, so the room list has a room to join.
  build/run/devpeer/devpeer_host --settings settings/default.json >build/run/peers/host.out 2>&1 &
  pids+=($!)
fi
sleep 0.5
# The simulated phone is 750 x 1334 pixels; the window shows it at half size unless told otherwise.
build/run/zondrel --settings settings/default.json --window-scale "${ZONDREL_WINDOW_SCALE:-0.5}" "$@"
