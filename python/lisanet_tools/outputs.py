"""Where records go: stdout, one file, or one file per input inside a directory."""
from __future__ import annotations

import os
import sys

from lisanet_tools.errors import UsageError
from lisanet_tools.inputs import STDIN

_KNOWN_EXTENSIONS = (".txt", ".jsonl", ".ndjson", ".json", ".csv", ".tsv", ".tab")


def is_directory_target(path: str) -> bool:
    return os.path.isdir(path) or path.endswith(("/", os.sep))


def safe_name(source: str, suffix: str) -> str:
    """A file name for the output of `source` that cannot leave the output directory: only the
    last path component is used, and anything but letters, digits, '.', '-' and '_' becomes '_'."""
    base = "stdin" if source == STDIN else os.path.basename(source.replace("\\", "/"))
    if base.endswith(".gz"):
        base = base[:-3]
    stem, extension = os.path.splitext(base)
    if extension.lower() in _KNOWN_EXTENSIONS:
        base = stem
    base = "".join(ch if ch.isalnum() or ch in "-_." else "_" for ch in base).strip(".")
    return (base or "input") + suffix


def _refuse_input(path: str, inputs: list[str]) -> None:
    for name in inputs:
        if name != STDIN and os.path.exists(path) and os.path.samefile(path, name):
            raise UsageError(f"{path}: the output would overwrite the input {name}")


def _open_for_writing(path: str):
    if os.path.islink(path):
        raise UsageError(f"{path}: refusing to write through a symbolic link")
    try:
        return open(path, "wb")
    except OSError as e:
        raise UsageError(f"{path}: {e.strerror or e}") from e


class Outputs:
    """Opens each target once; `write(source index, data)` sends a chunk's bytes to its target.
    The output of a gathering run (a summary, a page) is kept and written by `finish`."""

    def __init__(self, target: str | None, inputs: list[str], output):
        self.files: dict[int, object] = {}
        self.opened: set[int] = set()
        self.paths: list[str] = []
        self.gathered: list[bytes] | None = [] if output.gathers else None
        self.target = target
        self.inputs = inputs
        self.single = None
        if target is None or target == "-":
            self.single = sys.stdout.buffer
            return
        if is_directory_target(target):
            if output.gathers:
                raise UsageError(f"{target}: give a file, not a directory")
            os.makedirs(target, exist_ok=True)
            taken: set[str] = set()
            suffix = output.suffix
            for name in inputs:
                base = safe_name(name, suffix)
                stem, ext = base[: -len(suffix)], suffix
                candidate, n = base, 1
                while candidate in taken:  # two inputs with one base name
                    n += 1
                    candidate = f"{stem}-{n}{ext}"
                taken.add(candidate)
                path = os.path.join(target, candidate)
                _refuse_input(path, inputs)
                self.paths.append(path)
            return
        _refuse_input(target, inputs)
        self.paths = [target]
        if self.gathered is None:
            self._open_single()

    def _open_single(self) -> None:
        self.single = _open_for_writing(self.target)
        self.files[-1] = self.single

    def write(self, index: int, data: bytes) -> None:
        if self.gathered is not None:
            self.gathered.append(data)
            return
        if self.single is not None:
            self.single.write(data)
            if self.single is sys.stdout.buffer and sys.stdout.isatty():
                self.single.flush()
            return
        handle = self.files.get(index)
        if handle is None:
            for old in [i for i in self.files if i < index]:  # inputs come in order
                self.files.pop(old).close()
            handle = self.files[index] = _open_for_writing(self.paths[index])
            self.opened.add(index)
        handle.write(data)

    def finish(self, output, tally) -> None:
        """Writes a gathering run's whole output, once the run has ended well."""
        if self.gathered is None:
            return
        whole = output.finish(b"".join(self.gathered), tally)
        if self.single is None:
            self._open_single()
        self.single.write(whole)

    def close(self) -> None:
        if self.single is None and self.gathered is None:
            for index, path in enumerate(self.paths):  # an empty input gives an empty file
                if index not in self.opened:
                    _open_for_writing(path).close()
        for handle in self.files.values():
            handle.close()
        self.files.clear()
        if self.single is sys.stdout.buffer:
            self.single.flush()
