# shellcheck shell=bash
# Sourced by .ci/run, .ci/setup, the stages and tools/demo.sh: where things are, how many jobs to
# run at once, and how to find an interpreter. It changes nothing on the machine.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

# One parallelism setting for everything: compilers (through CMake and pip's builds), CTest and
# the fuzz harnesses.
LISANET_JOBS="${LISANET_JOBS:-$(nproc 2>/dev/null || echo 2)}"
case "$LISANET_JOBS" in
  '' | *[!0-9]* | 0)
    echo "lisanet: LISANET_JOBS must be a positive whole number, not '$LISANET_JOBS'" >&2
    exit 2
    ;;
esac
export LISANET_JOBS
export CMAKE_BUILD_PARALLEL_LEVEL="$LISANET_JOBS" CTEST_PARALLEL_LEVEL="$LISANET_JOBS"
export PIP_DISABLE_PIP_VERSION_CHECK=1

VENV="$ROOT/.venv"
PY="$VENV/bin/python"
# The reference interpreter: the venv, the wheel and the C++ tests' embedded interpreter use it.
# shellcheck disable=SC2034 # read by the scripts that source this one
REFERENCE_PYTHON=3.12

# Prints the path of a CPython X.Y that can build lisanet (it has venv and its C headers), or
# fails. pyenv's builds come first, newest patch release first, then whatever is on PATH.
find_python() {
  local version="$1" candidate
  local candidates=()
  mapfile -t candidates < <(
    printf '%s\n' "${PYENV_ROOT:-$HOME/.pyenv}/versions/$version".*/bin/"python$version" | sort -rV
  )
  candidates+=("$(command -v "python$version" || true)" "/usr/bin/python$version")
  for candidate in "${candidates[@]}"; do
    [ -n "$candidate" ] && [ -x "$candidate" ] || continue
    "$candidate" - "$version" >/dev/null 2>&1 <<'EOF' || continue
import os, sys, sysconfig, venv
assert "%d.%d" % sys.version_info[:2] == sys.argv[1]
assert os.path.exists(os.path.join(sysconfig.get_paths()["include"], "Python.h"))
EOF
    "$candidate" -c 'import sys; print(sys.executable)'
    return 0
  done
  return 1
}

require_venv() {
  if [ ! -x "$PY" ]; then
    echo "lisanet: no venv at $VENV yet; run 'bash .ci/setup' (or 'bash .ci/run') first" >&2
    exit 2
  fi
}

# Stages report their counts, and notes for their closing line, through CI_TALLY, a file that
# .ci/run reads when the stage ends. Run by hand, a stage prints them instead.
tally() {  # passed failed skipped
  if [ -n "${CI_TALLY:-}" ]; then
    echo "counts $1 $2 $3" >>"$CI_TALLY"
  else
    echo "tally: $1 passed, $2 failed, $3 skipped"
  fi
}
note() {
  if [ -n "${CI_TALLY:-}" ]; then
    echo "note $*" >>"$CI_TALLY"
  else
    echo "note: $*"
  fi
}

# Counts the test cases of JUnit XML reports (pytest's and CTest's) and adds them to the tally.
tally_junit() {
  local counts
  counts="$("$PY" "$ROOT/.ci/junit_count.py" "$@")"
  # shellcheck disable=SC2086 # three numbers
  tally $counts
}
