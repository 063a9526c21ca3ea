"""Prints "passed failed skipped" for the test cases of JUnit XML reports (pytest's, CTest's).

A case with a <failure> or <error> child failed; one with <skipped>, or that CTest marks as
disabled or not run, was skipped; any other passed.
"""

import sys
import xml.etree.ElementTree as ET


def count(paths: list[str]) -> tuple[int, int, int]:
    passed = failed = skipped = 0
    for path in paths:
        for case in ET.parse(path).iter("testcase"):
            tags = {child.tag for child in case}
            if tags & {"failure", "error"}:
                failed += 1
            elif "skipped" in tags or case.get("status") in ("disabled", "notrun"):
                skipped += 1
            else:
                passed += 1
    return passed, failed, skipped


if __name__ == "__main__":
    print(*count(sys.argv[1:]))
