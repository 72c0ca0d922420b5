#!/usr/bin/env bash
# Start-up and quitting of the app as whole processes, against a bare SDL program in the same run.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (default build/bench-E, 21 runs)
#
# Each figure is the median wall time of RUNS runs, after one warm-up run of each program:
#   bare headless  bench_bare_sdl: a software renderer of 750 x 1334 on an off-screen surface, one present
#   app headless   zondrel --headless --frames 1 --screenshot: start-up, the first scene drawn into a PNG, quit
#   app --frames 1 zondrel --headless --frames 1: start-up, one frame, quit (the quitting target: < 200 ms)
# Under Xvfb (started here when xvfb-run is installed) the window's figures follow:
#   bare window    bench_bare_sdl --window: a window and renderer of 750 x 1334, one present
#   app window     zondrel --frames 1 --window-scale 1: the window, the first scene drawn and presented, quit
# Targets: app headless at most 2 x bare headless; app --frames 1 under 200 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-E}
runs=${2:-21}
app=$build/zondrel
bare=$build/bench_bare_sdl
for f in "$app" "$bare"; do
  [ -x "$f" ] || { echo "startup.sh: $f is missing; build the benchmarks first" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The app writes its documents and caches into the scratch folder; no peers run, so links fail at once.
common=(--set "documentsDir=$tmp/doc" --set "temporaryDir=$tmp/tmp")
export SDL_AUDIODRIVER=dummy

# Median wall time in ms of running "$@" $runs times.
median_ms() {
  "$@" >/dev/null 2>&1 || true
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=a[int((NR+1)/2)]; printf "%.1f", m/1000}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

if [ "${3:-}" != --window-only ]; then
bare_h=$(SDL_VIDEODRIVER=dummy median_ms "$bare")
app_h=$(SDL_VIDEODRIVER=dummy median_ms "$app" "${common[@]}" --headless --frames 1 --screenshot "$tmp/first.png")
quit=$(SDL_VIDEODRIVER=dummy median_ms "$app" "${common[@]}" --headless --frames 1)
echo "start-up, headless (median of $runs runs):"
printf '  %-44s %8s ms\n' "bare SDL program, one present" "$bare_h"
printf '  %-44s %8s ms   %s x bare (target <= 2)\n' "app, first scene drawn, quit" "$app_h" "$(ratio "$app_h" "$bare_h")"
printf '  %-44s %8s ms   (target < 200)\n' "app --headless --frames 1 (quitting)" "$quit"
fi

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null && [ -z "${STARTUP_IN_XVFB:-}" ]; then
  STARTUP_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1400x24" bash "$0" "$build" "$runs" --window-only
fi
if [ -n "${DISPLAY:-}" ]; then
  bare_w=$(median_ms "$bare" --window)
  app_w=$(median_ms "$app" "${common[@]}" --frames 1 --window-scale 1)
  echo "start-up, window on $DISPLAY (median of $runs runs):"
  printf '  %-44s %8s ms\n' "bare SDL window, one present" "$bare_w"
  printf '  %-44s %8s ms   %s x bare\n' "app window, first scene presented, quit" "$app_w" "$(ratio "$app_w" "$bare_w")"
fi
