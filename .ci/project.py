"""Reads pyproject.toml for the CI, so that its lists are written once, there.

  python .ci/project.py requirements EXTRA...  the build requirements, the run-time dependencies
                                               and those of the extras (extras that name lisanet's
                                               own extras are followed), one per line
  python .ci/project.py versions               the CPython X.Y versions the classifiers promise
"""

import pathlib
import re
import sys
import tomllib

PYPROJECT = pathlib.Path(__file__).resolve().parent.parent / "pyproject.toml"


def requirements(project: dict, build_requires: list[str], extras: list[str]) -> list[str]:
    name = project["name"]
    optional = project.get("optional-dependencies", {})
    out = [*build_requires, *project.get("dependencies", [])]
    seen: set[str] = set()
    todo = list(extras)
    while todo:
        extra = todo.pop()
        if extra in seen:
            continue
        if extra not in optional:
            raise SystemExit(f"project.py: pyproject.toml has no extra '{extra}'")
        seen.add(extra)
        for requirement in optional[extra]:
            own = re.fullmatch(rf"{re.escape(name)}\s*\[([^\]]+)\]", requirement.strip())
            if own:
                todo.extend(part.strip() for part in own.group(1).split(","))
            else:
                out.append(requirement)
    return list(dict.fromkeys(out))


def versions(project: dict) -> list[str]:
    found = []
    for classifier in project.get("classifiers", []):
        match = re.fullmatch(r"Programming Language :: Python :: (3\.\d+)", classifier)
        if match:
            found.append(match.group(1))
    return sorted(found, key=lambda v: tuple(map(int, v.split("."))))


def main(argv: list[str]) -> int:
    config = tomllib.loads(PYPROJECT.read_text("utf-8"))
    project = config["project"]
    if argv[:1] == ["requirements"]:
        print(*requirements(project, config["build-system"]["requires"], argv[1:]), sep="\n")
    elif argv == ["versions"]:
        print(*versions(project), sep="\n")
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
