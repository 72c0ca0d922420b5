#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs every target, or the ones named, for a while,
# all at once, one process each.
#
#   bash scripts/fuzz.sh [SECONDS_EACH] [TARGET...]      (default 300 seconds; targets: see tests/fuzz/)
#
# Each run starts from the checked-in corpus (tests/fuzz/corpus/<target>/) and grows its own copy in
# build/fuzz/corpus/<target>/; crashes, leaks and time-outs land in build/fuzz/findings/<target>/, the log in
# build/fuzz/logs/<target>.log (standard error only: the app's console lines would slow the runs down). The test
# suite replays only the checked-in corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
secs=${1:-300}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(scramble envelope app_data signal_hub session_frames app_answers)
fi
build_jobs=${FUZZ_BUILD_JOBS:-$(nproc)}

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZONDREL_FUZZ=ON -DZONDREL_TESTS=OFF -DZONDREL_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$build_jobs" --target "${targets[@]/#/fuzz_}"

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy TZ=UTC
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
out=build/fuzz
mkdir -p "$out/logs"
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  cp -n tests/fuzz/corpus/"$t"/* "$out/corpus/$t/" 2>/dev/null || true
  "$out/tests/fuzz/fuzz_$t" -max_total_time="$secs" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" >"$out/logs/$t.log" 2>&1 &
done
status=0
wait || status=$?

printf '%-16s %12s %10s %s\n' target executions findings result
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$t.log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$out/findings/$t" -type f | wc -l)
  result=ok
  grep -q 'ERROR: LeakSanitizer' "$out/logs/$t.log" && result=leak
  grep -qE 'ERROR: AddressSanitizer|runtime error:|deadly signal|ERROR: libFuzzer' "$out/logs/$t.log" && result=crash
  printf '%-16s %12s %10s %s\n' "$t" "${runs:-?}" "$found" "$result"
done
exit $status
