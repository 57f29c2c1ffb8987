#!/usr/bin/env bash
# The checks CI runs after the ordinary test suite (scripts/run-tests.sh):
#
#  1. asan  - the whole project and test suite built with AddressSanitizer and
#             UndefinedBehaviorSanitizer (g++, -O1, the C++ library's own
#             assertions on) in build-asan/, every test run; the fuzz
#             targets' seed and regression inputs are replayed as tests too.
#  2. fuzz  - every fuzz target built with clang-14 and libFuzzer (ASan and
#             UBSan on) in build-fuzz/; each replays its seed corpus and
#             regression inputs, then fuzzes with a fixed seed for a fixed
#             number of runs (FIXED_RUNS below), so that the same commit
#             gives the same runs and the same result every time (CI).
#     fuzz-long - (only when asked for) the same targets with a random seed,
#             each for FUZZ_SECONDS (default 60): for hunting, not for CI.
#  3. tsan  - (only when asked for) the platform and logic tests under
#             ThreadSanitizer in build-tsan/.
#
# Any finding (a sanitizer report, a crash, a leak, a broken invariant, a
# failing test) fails the script. Stage times and each fuzz target's figures
# are written to build-fuzz/fuzz-report.txt and at the end of the output.
#
#   bash scripts/run-sanitizers.sh              # asan and fuzz, as CI runs it
#   bash scripts/run-sanitizers.sh fuzz         # only the named stages
#   FUZZ_SEED=7 bash scripts/run-sanitizers.sh fuzz    # another fixed seed
#   FUZZ_SECONDS=600 bash scripts/run-sanitizers.sh fuzz-long
#
# A crash input is left in build-fuzz/artifacts/<target>/; replay it with
#   build-fuzz/fuzz/<target>_fuzzer build-fuzz/artifacts/<target>/crash-...
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
  stages=(asan fuzz)
fi
FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
JOBS="${JOBS:-2}"
FUZZ_TARGETS=(channel_plans channel_source config_file description_encode image_decode layouts nfc_frame usb_exchange)
FUZZ_SEED="${FUZZ_SEED:-1}"
# Runs of each target in the fixed stage: about 50 s each on one core of the
# 2-core CI machine (figures in bench/README.md). FUZZ_RUNS overrides them all.
declare -A FIXED_RUNS=(
  [channel_plans]=600000
  [channel_source]=25000
  [config_file]=400000
  [description_encode]=400000
  [image_decode]=400000
  [layouts]=300000
  [nfc_frame]=350000
  [usb_exchange]=700000
)

bash "$here/scripts/install-deps.sh" --sanitizers
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Findings stop the program at once, with a stack trace.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitizers/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$here/scripts/sanitizers/tsan.supp"
export QT_QPA_PLATFORM=offscreen

report=()
note() {
  report+=("$1")
  echo "== $1"
}

run_asan() {
  local start=$SECONDS
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS"
  cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DVEK_BUILD_BENCH=OFF -DVEK_BUILD_FUZZ=ON >/dev/null
  cmake --build "$here/build-asan" -j"$JOBS"
  local built=$SECONDS
  # The screenshot tour (label "tour": a 40 s walk through every screen,
  # several times longer under ASan) runs in the ordinary suite; the widget
  # tests of every screen run here.
  (cd "$here/build-asan" && ctest --output-on-failure --timeout 600 -j"$JOBS" -LE tour)
  note "asan: build $((built - start)) s, tests $((SECONDS - built)) s"
}

build_fuzz() {
  local start=$SECONDS
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  local targets=()
  for t in "${FUZZ_TARGETS[@]}"; do targets+=("${t}_fuzzer"); done
  cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" \
    -DVEK_BUILD_GUI=OFF -DVEK_BUILD_TESTS=OFF -DVEK_BUILD_BENCH=OFF -DVEK_BUILD_FUZZ=ON -DVEK_FUZZ_SOURCE_DIR=. >/dev/null
  cmake --build "$here/build-fuzz" -j"$JOBS" --target "${targets[@]}"
  note "fuzz: build $((SECONDS - start)) s"
}

# Runs every target; $1 is "fixed" (the seed and run count below: the same
# commit gives the same runs and the same result every time) or "long"
# (a random seed for FUZZ_SECONDS each).
run_fuzz_targets() {
  local mode="$1"
  local start=$SECONDS
  # The fuzz targets run plain synchronous core code: the fake stacks of
  # detect_stack_use_after_return cost a fifth of every execution there and
  # find nothing the asan stage (which keeps them, fuzz replays included)
  # would miss.
  local ASAN_OPTIONS="${ASAN_OPTIONS/detect_stack_use_after_return=1/detect_stack_use_after_return=0}"
  export ASAN_OPTIONS
  # Addresses steer the fuzzer too (indirect calls, pointer comparisons):
  # without address-space randomisation a run is the same every time.
  local fixed_addresses=(setarch "$(uname -m)" -R)
  if ! "${fixed_addresses[@]}" true 2>/dev/null; then
    echo "!! setarch -R is refused here: addresses are randomised, the runs may differ from machine to machine"
    fixed_addresses=()
  fi
  local failed=()
  local table="| Target | Seed | Runs | Executions/s | Edges covered | Corpus (seeds -> after) | Peak RSS |"
  table+=$'\n'"|---|---|---|---|---|---|---|"
  # The targets run from the checkout with relative paths only and a fixed
  # environment: the checkout's path and the caller's variables would
  # otherwise shift the stack and the heap, and with them the runs.
  local symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
  local fixed_env=(env -i PATH=/usr/bin:/bin LC_ALL=C
    "ASAN_OPTIONS=$ASAN_OPTIONS" "UBSAN_OPTIONS=$UBSAN_OPTIONS"
    "LSAN_OPTIONS=suppressions=scripts/sanitizers/lsan.supp:print_suppressions=0")
  [ -x "$symbolizer" ] && fixed_env+=("ASAN_SYMBOLIZER_PATH=$symbolizer")
  cd "$here"
  for t in "${FUZZ_TARGETS[@]}"; do
    local work="build-fuzz/corpus-run/$t"
    local artifacts="build-fuzz/artifacts/$t"
    local log="build-fuzz/logs/$t.log"
    rm -rf "$work" "$artifacts"
    mkdir -p "$work" "$artifacts" "$(dirname "$log")"
    local inputs=("fuzz/corpus/$t")
    if [ -d "fuzz/regressions/$t" ]; then
      inputs+=("fuzz/regressions/$t")
    fi
    # The seeds are handed over as one list in the order of their names, so
    # that no file system's directory order changes what the fuzzer does.
    local list="build-fuzz/logs/$t.seeds"
    find "${inputs[@]}" -type f | LC_ALL=C sort | paste -sd, - | tr -d '\n' >"$list"
    local seeds
    seeds=$(find "${inputs[@]}" -type f | wc -l)
    local limit seed
    if [ "$mode" = fixed ]; then
      seed="$FUZZ_SEED"
      # -print_funcs=0: naming each newly covered function runs the
      # symbolizer, whose answers (the checkout's path) would change the
      # heap, and with it the run, from one checkout to another.
      limit=(-runs="${FUZZ_RUNS:-${FIXED_RUNS[$t]}}" -print_funcs=0)
      echo "== fuzzing $t: seed $seed, ${limit[0]#-runs=} runs"
    else
      seed=$(( (RANDOM << 15 | RANDOM) + 1 ))
      limit=(-max_total_time="$FUZZ_SECONDS")
      echo "== fuzzing $t for $FUZZ_SECONDS s, seed $seed"
    fi
    local status=0
    # New inputs go to the work folder; the tree's corpus is only read. The
    # work folder is not read back while the fuzzer runs (-reload=0).
    "${fixed_env[@]}" "${fixed_addresses[@]}" "build-fuzz/fuzz/${t}_fuzzer" -seed="$seed" "${limit[@]}" -reload=0 -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" -seed_inputs=@"$list" "$work" >"$log" 2>&1 || status=$?
    tail -n 12 "$log"
    local runs eps cov corp rss
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    eps=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    corp=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    table+=$'\n'"| $t | $seed | ${runs:-?} | ${eps:-?} | ${cov:-?} | $seeds -> ${corp:-?} | ${rss:-?} MB |"
    if [ "$status" -ne 0 ]; then
      failed+=("$t")
      echo "!! $t: finding (exit $status), see $log and $artifacts"
    fi
  done
  note "fuzz ($mode): $((SECONDS - start)) s for ${#FUZZ_TARGETS[@]} targets"
  echo "$table"
  {
    if [ "$mode" = fixed ]; then
      echo "Fuzz run $(date -u +%Y-%m-%dT%H:%M:%SZ), fixed seed $FUZZ_SEED, $(nproc) cores"
    else
      echo "Fuzz run $(date -u +%Y-%m-%dT%H:%M:%SZ), $FUZZ_SECONDS s per target, random seeds, $(nproc) cores"
    fi
    echo
    echo "$table"
  } >"$here/build-fuzz/fuzz-report.txt"
  if [ ${#failed[@]} -ne 0 ]; then
    echo "!! fuzz targets with findings: ${failed[*]}"
    return 1
  fi
}

run_tsan() {
  local start=$SECONDS
  local flags="-fsanitize=thread -fno-omit-frame-pointer"
  cmake -S "$here" -B "$here/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DVEK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$here/build-tsan" -j"$JOBS" --target platform_tests logic_tests
  local built=$SECONDS
  "$here/build-tsan/tests/platform_tests" --gtest_brief=1
  "$here/build-tsan/tests/logic/logic_tests" --gtest_brief=1
  note "tsan: build $((built - start)) s, tests $((SECONDS - built)) s"
}

for stage in "${stages[@]}"; do
  case "$stage" in
    asan) run_asan ;;
    fuzz) build_fuzz && run_fuzz_targets fixed ;;
    fuzz-long) build_fuzz && run_fuzz_targets long ;;
    tsan) run_tsan ;;
    *) echo "unknown stage: $stage (asan, fuzz, fuzz-long, tsan)" >&2; exit 2 ;;
  esac
done

echo
echo "Sanitizer and fuzz stages passed:"
printf '  %s\n' "${report[@]}"
