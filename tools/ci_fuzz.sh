#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one from the seed corpus for a fixed time; any crash,
# sanitizer report, failed invariant, leak or timeout fails the run and leaves the input in
# build/fuzz/artifacts/<harness>/. Prints per harness: executions, corpus size, findings.
#   bash tools/ci_fuzz.sh                            # CI: 20 s per harness
#   LISANET_FUZZ_SECONDS=1200 bash tools/ci_fuzz.sh  # the long campaign (about 3 hours)
#   LISANET_FUZZ_SECONDS=60 bash tools/ci_fuzz.sh ner router   # some harnesses only
# The working corpora (build/fuzz/corpus/<harness>) are kept, so a campaign resumes where the last
# one stopped; the seeds in fuzz/seeds are never written to.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
SECONDS_EACH="${LISANET_FUZZ_SECONDS:-20}"
BUILD=build/fuzz
HARNESSES=("$@")
[ "${#HARNESSES[@]}" -gt 0 ] || HARNESSES=(tokenize normalize_arabic arabizi normalize detect_script
                                           router semantics codeswitch ner)

cmake -S . -B "$BUILD" -DLISANET_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE="$PY" >/dev/null
cmake --build "$BUILD" --parallel 2 --target lisanet_fuzzers >/dev/null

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

failed=0
printf '%-18s %12s %8s %9s\n' harness executions corpus findings
for name in "${HARNESSES[@]}"; do
  corpus="$BUILD/corpus/$name"
  artifacts="$BUILD/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  k=0
  while IFS= read -r prefix; do
    for seed in fuzz/seeds/*; do
      { printf "$prefix"; cat "$seed"; } >"$corpus/seed-$k-$(basename "$seed")"
    done
    k=$((k + 1))
  done < <(option_prefixes "$name")
  log="$BUILD/$name.log"
  stamp="$BUILD/$name.started"
  touch "$stamp"
  status=0
  "$BUILD/fuzz/${name}_fuzzer" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -dict=fuzz/lisanet.dict -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  findings=$(find "$artifacts" -type f -newer "$stamp" | wc -l)
  [ "$status" -eq 0 ] || [ "$findings" -gt 0 ] || findings=1
  printf '%-18s %12s %8s %9s\n' "$name" "${execs:-?}" "$(find "$corpus" -type f | wc -l)" "$findings"
  if [ "$findings" -gt 0 ]; then
    failed=1
    grep -E 'ERROR|invariant failed|SUMMARY|Test unit written' "$log" | head -20 >&2
  fi
done
exit "$failed"
