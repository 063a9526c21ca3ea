"""The shipped master lexicon document meets every figure it is built to (see tools/check_lexicon.py)."""
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_master_json_passes_its_checker():
    run = subprocess.run([sys.executable, str(ROOT / "tools/check_lexicon.py")], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr
