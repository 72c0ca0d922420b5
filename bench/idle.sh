#!/usr/bin/env bash
# The CPU the app's window spends on a still page, as a share of one core.
#
#   bench/idle.sh [BUILD_DIR] [SECONDS]     (default build/bench-E, 5 s)
#
# Starts its own Xvfb, opens the app in a window at full size, lets the start-up and its animations settle
# (SETTLE seconds, 4 by default), then reads the process's CPU time (user + system, every thread) across the
# window of SECONDS and divides it by the wall time. Target: under 2% of a core.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-E}
seconds=${2:-5}
settle=${SETTLE:-4}
app=$build/zondrel
[ -x "$app" ] || { echo "idle.sh: $app is missing; build the benchmarks first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "idle.sh: Xvfb is not installed" >&2; exit 1; }

tmp=$(mktemp -d)
xpid=""
apid=""
cleanup() {
  [ -n "$apid" ] && kill "$apid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1400x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "idle.sh: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$tmp/display")
export SDL_AUDIODRIVER=dummy

# Offline (bench/offline.sh): the first run opens the guide with the connection alert over it, and nothing on
# that page moves.
. bench/offline.sh
"$app" --set "documentsDir=$tmp/doc" --set "temporaryDir=$tmp/tmp" "${offline[@]}" --window-scale 1 >"$tmp/app.log" 2>&1 &
apid=$!
sleep "$settle"
kill -0 "$apid" 2>/dev/null || { echo "idle.sh: the app ended early" >&2; cat "$tmp/app.log" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$apid/stat"; }
hz=$(getconf CLK_TCK)
c0=$(ticks)
t0=$(date +%s%N)
sleep "$seconds"
c1=$(ticks)
t1=$(date +%s%N)
awk -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((t1 - t0))" 'BEGIN {
  cpu = c / hz; wall = ns / 1e9;
  printf "idle window, still page: %.3f s of CPU over %.2f s = %.2f%% of one core (target < 2%%)\n", cpu, wall, 100 * cpu / wall
}'
