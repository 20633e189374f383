#!/bin/sh
# Builds the tests and fuzz targets with clang, AddressSanitizer and UBSan; runs the tests,
# then every fuzz target for FUZZ_SECONDS (default 60) each, from its seed corpus.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-san"
"$root/scripts/build.sh" "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON -DTARVEX_FUZZ=ON -DTARVEX_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$dir" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900)
secs=${FUZZ_SECONDS:-60}
for f in "$dir"/bin/fuzz-*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$dir/fuzz-corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/tests/fuzz/seeds/${name#fuzz-}"
  [ -d "$seeds" ] || seeds=""
  echo "== $name for ${secs}s"
  log="$dir/$name.log"
  rc=0
  # shellcheck disable=SC2086
  "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$corpus" $seeds >"$log" 2>&1 || rc=$?
  tail -n 8 "$log"
  if [ "$rc" -ne 0 ]; then
    echo "$name failed (exit $rc); see $log"
    tail -n 60 "$log"
    exit 1
  fi
done
