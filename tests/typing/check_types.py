"""Checks the installed type stubs with mypy, as a user's type checker sees them.

1. stubtest: every name, parameter and default of the stubs matches the installed module (the
   allowlist names the types that exist for type checkers only);
2. `mypy --strict uses.py` passes (every function and result key used as users do), and uses.py
   runs;
3. `mypy --strict misuses.py` fails with exactly the errors its `# E: [code]` comments mark (line
   and error code), so a stub that silently accepts anything (say, a stray `Any`) or rejects a
   line for another reason makes this check fail.

Run it with the interpreter of the environment that has lisanet and mypy installed.
"""

import pathlib
import re
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent


def run(*args: str) -> subprocess.CompletedProcess[str]:
    command = [sys.executable, "-m", *args]
    print("$", " ".join(["python", "-m", *args]), flush=True)
    done = subprocess.run(command, capture_output=True, text=True, cwd=HERE)
    print(done.stdout + done.stderr, end="", flush=True)
    return done


def marked_errors(path: pathlib.Path) -> set[tuple[int, str]]:
    lines = path.read_text("utf-8").splitlines()
    return {(number, m.group(1)) for number, line in enumerate(lines, 1)
            for m in [re.search(r"#\s*E:\s*\[([a-z-]+)\]", line)] if m}


def main() -> int:
    failures = []
    if run("mypy.stubtest", "lisanet", "--allowlist", "stubtest_allowlist.txt").returncode != 0:
        failures.append("stubtest found differences between the stubs and the module")
    if run("mypy", "--strict", "--no-incremental", "uses.py").returncode != 0:
        failures.append("mypy --strict rejected uses.py")
    script = subprocess.run([sys.executable, "uses.py"], capture_output=True, text=True, cwd=HERE)
    if script.returncode != 0:
        failures.append("uses.py failed when run:\n" + script.stderr)
    misuses = run("mypy", "--strict", "--no-incremental", "misuses.py")
    reported = {(int(m.group(1)), m.group(2)) for m in re.finditer(
        r"^misuses\.py:(\d+): error: .*\[([a-z-]+)\]$", misuses.stdout, re.MULTILINE)}
    expected = marked_errors(HERE / "misuses.py")
    if misuses.returncode == 0:
        failures.append("mypy --strict accepted misuses.py")
    if reported != expected:
        failures.append(f"misuses.py: expected but not reported {sorted(expected - reported)}, "
                        f"reported but not expected {sorted(reported - expected)}")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"type checks: stubtest clean, uses.py clean, misuses.py rejected on "
              f"all {len(expected)} marked errors")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
