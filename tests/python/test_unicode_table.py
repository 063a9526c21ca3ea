"""The committed Unicode property table matches what its generator makes from the installed UCD."""
import pathlib
import re
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "src/common/unicode_props_data.inc"
UCD = pathlib.Path("/usr/share/unicode")


def test_generated_table_is_current():
    banner = TABLE.read_text(encoding="utf-8").splitlines()[0]
    version = re.search(r"Unicode (\S+) UCD", banner).group(1)
    header = UCD / "DerivedCoreProperties.txt"
    if not header.exists() or f"-{version}.txt" not in header.read_text(encoding="utf-8").splitlines()[0]:
        pytest.skip(f"the installed UCD is not Unicode {version}")
    emoji = re.search(r"Emoji Version (\S+)", TABLE.read_text(encoding="utf-8")).group(1)
    emoji_data = UCD / "emoji" / "emoji-data.txt"
    if not emoji_data.exists() or f"Emoji Version {emoji}" not in emoji_data.read_text(encoding="utf-8")[:2000]:
        pytest.skip(f"the installed emoji data is not Emoji Version {emoji}")
    out = subprocess.run([sys.executable, str(ROOT / "tools/gen_unicode_props.py"), str(UCD)],
                         capture_output=True, text=True, check=True).stdout
    assert out == TABLE.read_text(encoding="utf-8")
