#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang-14, libFuzzer and the address and undefined-behaviour
# sanitizers, fuzzes each for a while and reports executions, coverage and findings per target.
#
#   scripts/fuzz.sh [-t SECONDS] [-p PARALLEL] [-j JOBS] [-b BUILD_DIR] [-k TEXT]... [-n] [TARGET...]
#
#   -t SECONDS   fuzzing time per target (default 600)
#   -p PARALLEL  targets fuzzed at the same time (default 1; the machine is shared: keep it small)
#   -j JOBS      libFuzzer worker processes per target (default 1)
#   -b DIR       build directory (default build/fuzz)
#   -k TEXT      a broken property whose text holds TEXT is known: go on past it (repeatable)
#   -n           do not build, use what is in the build directory
#   TARGET       folder names of fuzz/corpus/ (default: every target)
#
# The fuzzers keep going after a finding. New corpus entries go to DIR/runs/<target>/corpus,
# findings to DIR/runs/<target>/findings, the log to DIR/runs/<target>/fuzz.log; the seeds in
# fuzz/corpus are only read. Keep a finding by copying it to fuzz/regressions/<target>/: the test
# suite replays that folder. Needs clang-14 and libclang-rt-14-dev (scripts/setup.sh).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=600
parallel=1
jobs=1
build="$root/build/fuzz"
do_build=1
tolerate=""
triage_limit=40

usage() { sed -n '4,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
while getopts "t:p:j:b:k:nh" opt; do
  case "$opt" in
    t) seconds="$OPTARG" ;;
    p) parallel="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) build="$(realpath -m "$OPTARG")" ;;
    k) tolerate="${tolerate:+$tolerate|}$OPTARG" ;;
    n) do_build=0 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))

for n in "$seconds" "$parallel" "$jobs"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: -t, -p and -j take positive whole numbers" >&2; exit 2; }
done

all_targets=()
for dir in "$root"/fuzz/corpus/*/; do all_targets+=("$(basename "$dir")"); done
if (($# > 0)); then targets=("$@"); else targets=("${all_targets[@]}"); fi
for t in "${targets[@]}"; do
  [[ -d "$root/fuzz/corpus/$t" ]] || { echo "fuzz: no target '$t' (known: ${all_targets[*]})" >&2; exit 2; }
done

# Instrumentation for everything the fuzzers link; the fuzzer executables add -fsanitize=fuzzer.
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags="-O1 -g -fno-omit-frame-pointer $sanitize"

build_fuzzers() {
  command -v clang++-14 >/dev/null || { echo "fuzz: clang++-14 missing: run scripts/setup.sh" >&2; exit 1; }
  echo "fuzz: building in $build"
  mkdir -p "$build"
  # An empty build type keeps assertions on. The asset tools run sanitized at build time: their
  # leaks at exit must not fail the build.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DTESSELLON_FUZZ=ON -DTESSELLON_BUILD_TESTS=OFF -DTESSELLON_BUILD_BENCH=OFF >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; exit 1; }
  ASAN_OPTIONS=detect_leaks=0 nice -n 10 cmake --build "$build" --target tessellon_fuzzers -j2
}

dictionary_for() {
  case "$1" in
    plist | saved_game | saved_game_scene | settings | sprite_sheet) echo "$root/fuzz/dictionaries/xml.dict" ;;
    bridge_json) echo "$root/fuzz/dictionaries/json.dict" ;;
    image_decode | remote_text) echo "$root/fuzz/dictionaries/picture.dict" ;;
  esac
}

scratch="$(mktemp -d "$( [[ -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/tessellon-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# The fuzzers' own environment: headless SDL, files written to memory rather than to disk, and
# the findings folder as working folder, where libFuzzer also drops what it finds while merging.
run_fuzzer() {
  local target="$1"
  shift
  mkdir -p "$scratch/$target" "$build/runs/$target/findings"
  (cd "$build/runs/$target/findings" &&
    TMPDIR="$scratch/$target" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 TESSELLON_FUZZ_TOLERATE="$tolerate" \
      nice -n 10 "$build/fuzz/${target}_fuzz" -rss_limit_mb=2048 -timeout=10 "$@")
}

# Why an input failed, from the log of its replay: the first line that says so, and for a
# sanitizer report the first frame in the game's own code.
failure_reason() {
  local log="$1" reason frame
  reason="$(grep -m1 -oE 'broken property in .*|[^ ]+:[0-9]+:[0-9]+: runtime error: .*|ERROR: AddressSanitizer: [a-z-]+|ERROR: LeakSanitizer: .*|Assertion .* failed|ERROR: libFuzzer: (deadly signal|[a-z-]+)' "$log" || true)"
  frame="$(grep -oE " in [^ ]+ $root/[^ ]+" "$log" | grep -v "$root/fuzz/" | head -1 || true)"
  case "$reason" in
    "") echo "unknown failure" ;;
    "broken property"*) echo "$reason" ;;
    # The values in a sanitizer's message differ from input to input: one group per place.
    *"runtime error"*) echo "$reason" | sed -E 's/-?[0-9][0-9.]*(e[+-]?[0-9]+)?( |$)/N\2/g' ;;
    *) echo "$reason${frame:+ at${frame# in}}" ;;
  esac
}

replay_regressions() {
  local target="$1" out="$2" failing=0 file
  for file in "$root/fuzz/regressions/$target"/*; do
    [[ -f "$file" ]] || continue
    if ! run_fuzzer "$target" "$file" >"$out/replay.log" 2>&1; then
      failing=$((failing + 1))
      echo "    still failing: fuzz/regressions/$target/$(basename "$file"): $(failure_reason "$out/replay.log")"
    fi
  done
  echo "$failing"
}

fuzz_one() {
  local target="$1" run="$build/runs/$1"
  mkdir -p "$run/corpus"
  rm -rf "$run/findings" && mkdir -p "$run/findings"
  local dict dict_flag=()
  dict="$(dictionary_for "$target")"
  if [[ -n "$dict" ]]; then dict_flag=(-dict="$dict"); fi

  local notes="$run/notes.txt"
  : >"$notes"
  replay_regressions "$target" "$run" >"$run/regressions.txt"

  run_fuzzer "$target" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -max_total_time="$seconds" -artifact_prefix="$run/findings/" "${dict_flag[@]}" \
    "$run/corpus" "$root/fuzz/corpus/$target" >"$run/fuzz.log" 2>&1 || true

  # Coverage of the seeds and the corpus kept, measured the same way for every target: a merge
  # into an empty folder, which survives inputs that fail.
  mkdir -p "$scratch/$target.merged"
  run_fuzzer "$target" -merge=1 "$scratch/$target.merged" "$run/corpus" "$root/fuzz/corpus/$target" \
    >"$run/coverage.log" 2>&1 || true
  local execs stats cov ft corpus findings
  execs="$(grep -oE '^#[0-9]+' "$run/fuzz.log" | tail -1 | tr -d '#' || true)"
  stats="$(grep -oE 'MERGE-OUTER: [0-9]+ new files with [0-9]+ new features added; [0-9]+ new coverage edges' \
    "$run/coverage.log" | tail -1 || true)"
  read -r corpus ft cov <<<"$(echo "$stats" | grep -oE '[0-9]+' | tr '\n' ' ' || true)"
  rm -rf "$scratch/$target.merged"
  findings="$(find "$run/findings" -type f | wc -l)"
  execs="${execs:-0}" cov="${cov:-0}" ft="${ft:-0}" corpus="${corpus:-0}"
  printf '%-18s %7ss %11s %8s %7s %7s %7s %8s\n' "$target" "$seconds" "$execs" \
    "$((execs / seconds))" "$cov" "$ft" "$corpus" "$findings" >"$run/summary.txt"

  # Findings grouped by what broke, with one example each; a shallow fault can leave thousands,
  # so only the first ones are replayed to tell.
  local file
  find "$run/findings" -type f | sort | head -n "$triage_limit" | while read -r file; do
    run_fuzzer "$target" "$file" >"$run/replay.log" 2>&1 || true
    printf '%s\t%s\n' "$(failure_reason "$run/replay.log")" "$(basename "$file")"
  done | sort | awk -F'\t' '{ n[$1]++; if (!($1 in ex)) ex[$1] = $2 }
      END { for (r in n) printf "    %5d x %s (e.g. %s)\n", n[r], r, ex[r] }' >"$notes"
  if ((findings > triage_limit)); then
    echo "          (of $findings findings, the first $triage_limit replayed)" >>"$notes"
  fi
  echo "fuzz: $target done"
}

if [[ "$do_build" == 1 ]]; then build_fuzzers; fi
echo "fuzz: ${#targets[@]} target(s), ${seconds} s each, ${parallel} at a time, ${jobs} job(s) each"
if [[ -n "$tolerate" ]]; then echo "fuzz: known, not stopped for: $tolerate"; fi

running=0
for t in "${targets[@]}"; do
  if ((running >= parallel)); then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

echo
printf '%-18s %8s %11s %8s %7s %7s %7s %8s\n' target time execs exec/s cov ft corpus findings
status=0
for t in "${targets[@]}"; do
  run="$build/runs/$t"
  cat "$run/summary.txt" 2>/dev/null || echo "$t: no result (see $run/fuzz.log)"
  cat "$run/notes.txt" 2>/dev/null || true
  failing="$(tail -1 "$run/regressions.txt" 2>/dev/null || echo 0)"
  sed '$d' "$run/regressions.txt" 2>/dev/null || true
  if [[ "$failing" != 0 ]]; then echo "    $failing kept regression(s) still failing"; fi
  if [[ -s "$run/notes.txt" || "$failing" != 0 ]]; then status=1; fi
done
echo
echo "cov/ft/corpus: edges, features and inputs of the seeds and $build/runs/<target>/corpus, merged"
exit "$status"
