"""Checks the installed type stubs with mypy, as a user's type checker sees them, for lisanet
(stubs/lisanet-stubs) and for lisanet_tools' functions (stubs/lisanet_tools/_native.pyi, installed
beside the companion's native module):

1. stubtest: every name, parameter and default of the stubs matches the installed modules (the
   allowlist names the types that exist for type checkers only);
2. `mypy --strict` passes on uses.py and tools_uses.py (every function and result key used as
   users do), and both run;
3. `mypy --strict` fails on misuses.py and tools_misuses.py with exactly the errors their
   `# E: [code]` comments mark (line and error code), so a stub that silently accepts anything
   (say, a stray `Any`) or rejects a line for another reason makes this check fail.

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


def check_misuses(name: str) -> list[str]:
    misuses = run("mypy", "--strict", "--no-incremental", name)
    reported = {(int(m.group(1)), m.group(2)) for m in re.finditer(
        rf"^{re.escape(name)}:(\d+): error: .*\[([a-z-]+)\]$", misuses.stdout, re.MULTILINE)}
    expected = marked_errors(HERE / name)
    failures = []
    if misuses.returncode == 0:
        failures.append(f"mypy --strict accepted {name}")
    if reported != expected:
        failures.append(f"{name}: expected but not reported {sorted(expected - reported)}, "
                        f"reported but not expected {sorted(reported - expected)}")
    return failures


def main() -> int:
    failures = []
    if run("mypy.stubtest", "lisanet", "lisanet_tools._native", "--allowlist",
           "stubtest_allowlist.txt").returncode != 0:
        failures.append("stubtest found differences between the stubs and the modules")
    for uses in ["uses.py", "tools_uses.py"]:
        if run("mypy", "--strict", "--no-incremental", uses).returncode != 0:
            failures.append(f"mypy --strict rejected {uses}")
        script = subprocess.run([sys.executable, uses], capture_output=True, text=True, cwd=HERE)
        if script.returncode != 0:
            failures.append(f"{uses} failed when run:\n" + script.stderr)
    marked = 0
    for misuses in ["misuses.py", "tools_misuses.py"]:
        failures += check_misuses(misuses)
        marked += len(marked_errors(HERE / misuses))
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"type checks: stubtest clean, uses.py and tools_uses.py clean, misuses.py and "
              f"tools_misuses.py rejected on all {marked} marked errors")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
