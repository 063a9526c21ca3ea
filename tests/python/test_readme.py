"""The README's example outputs are what the command prints: every ```console block is run."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"

# The files the examples read.
FILES = {
    "two.txt": "wach nta mzyan?\nصيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء\n",
    "words.txt": "بالطوموبيل\n",
    "comments.jsonl": '{"id": 17, "body": "wach nta mzyan?"}\n{"id": 18}\n',
    "tweets.csv": "id,tweets,lang\n1,wach nta mzyan?,ary\n",
}


def examples():
    """(command, expected output) of every `$ ` line in the README's console blocks."""
    found = []
    for block in re.findall(r"```console\n(.*?)```", README.read_text(encoding="utf-8"), re.S):
        for example in re.split(r"^(?=\$ )", block, flags=re.M):
            if example.startswith("$ "):
                command, _, output = example.partition("\n")
                found.append((command[2:], output))
    return found


def pattern(expected: str) -> re.Pattern:
    # A line "..." stands for any lines, "..." inside a line for any text in it.
    parts = []
    for line in expected.splitlines(keepends=True):
        if line.strip() == "...":
            parts.append(r"(?:.*\n)*?")
        else:
            parts.append(".*?".join(re.escape(piece) for piece in line.split("...")))
    return re.compile("".join(parts))


@pytest.mark.parametrize("command, expected", examples(), ids=[c for c, _ in examples()])
def test_readme_example(command, expected, tmp_path):
    path = os.path.dirname(sys.executable) + os.pathsep + os.environ.get("PATH", "")
    bash = shutil.which("bash", path=path)
    if bash is None or shutil.which("tail", path=path) is None:
        pytest.skip("the examples run in bash with the usual tools (tail), which this PATH does not hold")
    for name, text in FILES.items():
        (tmp_path / name).write_text(text, encoding="utf-8")
    done = subprocess.run([bash, "-c", command + " 2>&1"], cwd=tmp_path, capture_output=True, timeout=120,
                          env=dict(os.environ, PATH=path, COLUMNS="100"))
    shown = done.stdout.decode("utf-8")
    assert pattern(expected).fullmatch(shown), f"README says:\n{expected}\nthe command prints:\n{shown}"
