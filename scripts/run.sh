#!/usr/bin/env bash
# Sets up, builds and opens the app against the local development peers (backend and signalling server),
# on the simulated Android device with the simulated game-networking plug-in.
#
#   bash scripts/run.sh            the first instance, with the peers and a scripted hosting phone
#   bash scripts/run.sh --second   a second instance beside it, as another player (G:1003, "SecondPlayer") with
#                                  its own documents and cache folders and its own backend on port 18081; it uses
#                                  the first instance's signalling server, so the two can host and join each other
set -euo pipefail
cd "$(dirname "$0")/.."

second=0
if [ "${1:-}" = "--second" ]; then
  second=1
  shift
fi

bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZONDREL_TESTS=OFF -DZONDREL_BENCH=OFF >/dev/null
cmake --build build/run -j"$jobs"

mkdir -p build/run/peers
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# The app's scrambled address settings: base64 without its padding, reversed, then the padding.
scramble() {
  local b pad out="" i
  b=$(printf %s "$1" | base64 -w0)
  pad=${b##*[!=]}
  b=${b%%=*}
  for ((i = ${#b} - 1; i >= 0; i--)); do out+=${b:i:1}; done
  printf '%s%s' "$out" "$pad"
}

if [ "$second" = 1 ]; then
  # The backend answers every player from the same fixtures, so the second player gets a copy of them that
  # names it, served on a port of its own.
  port=18081
  fixtures=build/run/peers/fixtures-second
  rm -rf "$fixtures"
  cp -r devpeer/fixtures "$fixtures"
  python3 - "$fixtures/addUser.json" <<'EOF'
import json, sys
path = sys.argv[1]
with open(path) as f:
    user = json.load(f)
user.update({"userid": 1003, "nickname": "SecondPlayer"})
with open(path, "w") as f:
    json.dump(user, f, indent=2)
EOF
  if [ -x build/run/devpeer/devpeer_backend ]; then
    build/run/devpeer/devpeer_backend --settings settings/default.json --fixtures "$fixtures" --port "$port" \
      --log build/run/peers/backend-second.log >build/run/peers/backend-second.out 2>&1 &
    pids+=($!)
    sleep 0.5
  fi
  site="127.0.0.1:$port/"
  second_dir=build/run/second
  mkdir -p "$second_dir/documents" "$second_dir/tmp"
  build/run/zondrel --settings settings/default.json --window-scale "${ZONDREL_WINDOW_SCALE:-0.5}" \
    --set gameNetwork.playerId=G:1003 --set gameNetwork.alias=SecondPlayer \
    --set documentsDir="$PWD/$second_dir/documents" --set temporaryDir="$PWD/$second_dir/tmp" \
    --set backendSite="$(scramble "$site")" --set endpointFirst="$(scramble "http://${site}app/v")" \
    --set imageResizeProxy="http://${site}gadgets/proxy" --set imageUploadUrl="http://${site}app/uploadImage.php" \
    --set push.token=dev-push-token-second --set photoDir="$PWD/devpeer/fixtures/photos" "$@"
  exit 0
fi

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
# The simulated phone is 750 x 1334 pixels; the window shows it at half size unless told otherwise. Its photo
# album (the pictures "Choose from album" and "Take new picture" offer) is devpeer/fixtures/photos.
build/run/zondrel --settings settings/default.json --window-scale "${ZONDREL_WINDOW_SCALE:-0.5}" \
  --set photoDir="$PWD/devpeer/fixtures/photos" "$@"
