#!/usr/bin/env bash
# Start-up and quitting of the app as whole processes, against a bare SDL program in the same run.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (default build/bench-E, 21 runs)
#
# Each figure is the median wall time of RUNS runs, after one warm-up run of each program; the programs take
# turns run by run. SDL's dummy video driver stands in for the screen: a window with a software framebuffer,
# no display needed.
#   bare            bench_bare_sdl --window: a window and renderer of 750 x 1334, cleared, presented once
#   app             zondrel --frames 1: the app's window, start-up, the first scene drawn and presented, quit
#   app --headless  zondrel --headless --frames 1: start-up, one frame, quit (the quitting target)
# Targets: app at most 2 x bare; app --headless --frames 1 under 200 ms.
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
# The app writes its documents and caches into the scratch folder; its links fail at once (bench/offline.sh).
. bench/offline.sh
common=(--set "documentsDir=$tmp/doc" --set "temporaryDir=$tmp/tmp" "${offline[@]}")
export SDL_AUDIODRIVER=dummy

# Wall time in us of one run of "$@".
time_us() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}

# Median in ms of the times (us) in a file, one a line.
median_ms() { sort -n "$1" | awk '{a[NR]=$1} END {m=a[int((NR+1)/2)]; printf "%.1f", m/1000}'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

export SDL_VIDEODRIVER=dummy
bare_run=("$bare" --window)
app_run=("$app" "${common[@]}" --frames 1 --window-scale 1)
quit_run=("$app" "${common[@]}" --headless --frames 1)
for run in bare_run app_run quit_run; do
  declare -n cmd=$run
  time_us "${cmd[@]}" >/dev/null
done
# The programs take turns, run by run, so that a change in the machine's load weighs on all of them alike
# instead of on whichever was being timed at that moment.
for _ in $(seq "$runs"); do
  time_us "${bare_run[@]}" >>"$tmp/bare"
  time_us "${app_run[@]}" >>"$tmp/app"
  time_us "${quit_run[@]}" >>"$tmp/quit"
done
bare_t=$(median_ms "$tmp/bare")
app_t=$(median_ms "$tmp/app")
quit=$(median_ms "$tmp/quit")
echo "start-up and quitting, whole processes (median of $runs runs):"
printf '  %-52s %8s ms\n' "bare SDL program: window, renderer, one present" "$bare_t"
printf '  %-52s %8s ms   %s x bare (target <= 2)\n' "app: start-up, first scene drawn and presented" "$app_t" \
  "$(ratio "$app_t" "$bare_t")"
printf '  %-52s %8s ms   (target < 200)\n' "app --headless --frames 1: start-up, a frame, quit" "$quit"
