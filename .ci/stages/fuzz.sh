#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (every fuzz/<name>_fuzzer.cc) with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs each one from the seed corpus for a fixed time,
# LISANET_JOBS harnesses at once. Any crash, sanitizer report, failed invariant, leak or timeout
# fails the stage and leaves the input in build/fuzz/artifacts/<harness>/. Prints per harness:
# executions, corpus size, findings.
#   bash .ci/stages/fuzz.sh                            # as CI runs it: 20 s per harness
#   LISANET_FUZZ_SECONDS=1200 bash .ci/stages/fuzz.sh  # the long campaign (about 3 hours)
#   LISANET_FUZZ_SECONDS=60 bash .ci/stages/fuzz.sh ner router   # some harnesses only
# The working corpora (build/fuzz/corpus/<harness>) are kept, so a campaign resumes where the last
# one stopped; the seeds in fuzz/seeds are never written to.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
require_venv
SECONDS_EACH="${LISANET_FUZZ_SECONDS:-20}"
case "$SECONDS_EACH" in
  '' | *[!0-9]*)
    echo "fuzz: LISANET_FUZZ_SECONDS must be a whole number of seconds" >&2
    exit 2
    ;;
esac
BUILD=build/fuzz

harnesses=("$@")
if [ "${#harnesses[@]}" -eq 0 ]; then
  for source in fuzz/*_fuzzer.cc; do
    name="$(basename "$source" _fuzzer.cc)"
    harnesses+=("$name")
  done
fi
for name in "${harnesses[@]}"; do
  [ -f "fuzz/${name}_fuzzer.cc" ] || { echo "fuzz: no harness fuzz/${name}_fuzzer.cc" >&2; exit 2; }
done

cmake -S . -B "$BUILD" -DLISANET_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE="$PY"
cmake --build "$BUILD" --target lisanet_fuzzers

# Seeds for the harnesses that read options from their first bytes get those bytes in front:
# the defaults, and a second set that turns the options on.
option_prefixes() {
  case "$1" in
    router) printf '%s\n' '\x00' '\x1f' ;;
    codeswitch) printf '%s\n' '\x00' '\x01' ;;
    ner) printf '%s\n' '\x00\x00\x00\x00\x00' '\x31\x03\xff\xff\x07' ;;
    *) printf '%s\n' '' ;;
  esac
}

# Runs one harness; its output goes to $BUILD/<name>.log and its table row to $BUILD/<name>.row.
fuzz_one() {
  local name="$1"
  local corpus="$BUILD/corpus/$name" artifacts="$BUILD/artifacts/$name"
  local log="$BUILD/$name.log" stamp="$BUILD/$name.started"
  mkdir -p "$corpus" "$artifacts"
  local k=0 prefix seed
  while IFS= read -r prefix; do
    for seed in fuzz/seeds/*; do
      # The prefix is one of option_prefixes' escapes, never input.
      # shellcheck disable=SC2059
      { printf "$prefix"; cat "$seed"; } >"$corpus/seed-$k-$(basename "$seed")"
    done
    k=$((k + 1))
  done < <(option_prefixes "$name")
  touch "$stamp"
  local status=0
  "$BUILD/fuzz/${name}_fuzzer" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -dict=fuzz/lisanet.dict -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" >"$log" 2>&1 || status=$?
  local execs findings
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  findings=$(find "$artifacts" -type f -newer "$stamp" | wc -l)
  [ "$status" -eq 0 ] || [ "$findings" -gt 0 ] || findings=1
  printf '%-18s %12s %8s %9s\n' "$name" "${execs:-?}" "$(find "$corpus" -type f | wc -l)" \
    "$findings" >"$BUILD/$name.row"
}

running=0
for name in "${harnesses[@]}"; do
  rm -f "$BUILD/$name.row"
  if [ "$running" -ge "$LISANET_JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$name" &
  running=$((running + 1))
done
wait || true

passed=0 failed=0
printf '%-18s %12s %8s %9s\n' harness executions corpus findings
for name in "${harnesses[@]}"; do
  # A harness whose run broke off before its row was written counts as one finding.
  row="$(cat "$BUILD/$name.row" 2>/dev/null || printf '%-18s %12s %8s %9s' "$name" '?' '?' 1)"
  echo "$row"
  if [ "$(awk '{ print $4 }' <<<"$row")" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    grep -E 'ERROR|invariant failed|SUMMARY|Test unit written' "$BUILD/$name.log" | head -20 >&2
  fi
done
tally "$passed" "$failed" 0
[ "$failed" -eq 0 ]
