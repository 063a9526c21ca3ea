"""Where a run's output goes: stdout, one file, or one file per input in a directory.

A regular file is never written in place: the run writes `<target>.partial` beside it and, when
the run has ended well, renames it over the target, so a failed or interrupted run leaves the
previous file as it was. Stdout and special files (/dev/null, a pipe, a terminal) are written
directly. Nothing is opened for writing before the first chunk's output is there to be written,
that is after every input, header and option has been checked.

Beside the partial output a manifest records what the run reads (names, sizes, times) and how
(the options), then one line per chunk written: the chunk's sequence number, the size of its
target once the chunk is in it, and the running counts. The chunk's bytes reach the file before
its line does, so after a kill at any point the last whole line names a complete prefix of the
partial output; `--resume` checks the first line against the new run, cuts the partial output
back to that prefix and goes on with the next chunk. The line numbers are the run loop's chunk
sequence numbers, so this holds whatever runs the chunks.
"""
from __future__ import annotations

import errno
import json
import os
import stat
import sys
from collections import Counter

from lisanet_tools.errors import OutputError, UsageError
from lisanet_tools.inputs import STDIN

PARTIAL = ".partial"  # <target>.partial: the output while it is being written
MANIFEST = ".partial.manifest"  # <target>.partial.manifest
DIR_MANIFEST = "lisanet.partial.manifest"  # for -o DIR/: inside DIR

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


def _refuse(path: str, inputs: list[str]) -> None:
    if os.path.islink(path):
        raise UsageError(f"{path}: refusing to write through a symbolic link")
    for name in inputs:
        if name != STDIN and os.path.exists(path) and os.path.samefile(path, name):
            raise UsageError(f"{path}: the output would overwrite the input {name}")


def _is_special(path: str) -> bool:
    """An existing file that is not a regular one: a device, a pipe, a socket, a terminal."""
    try:
        mode = os.stat(path).st_mode
    except OSError:
        return False
    return not stat.S_ISREG(mode) and not stat.S_ISDIR(mode)


def _check_writable(path: str) -> None:
    # The partial file is created beside the target, and the target is replaced: both need the
    # directory; a read-only target stays protected as it would be if written in place.
    if os.path.exists(path) and not os.access(path, os.W_OK):
        raise UsageError(f"{path}: Permission denied")
    folder = os.path.dirname(os.path.abspath(path))
    while not os.path.exists(folder):
        folder = os.path.dirname(folder)
    if not os.access(folder, os.W_OK):
        raise UsageError(f"{path}: Permission denied (cannot create files in {folder})")


class _Target:
    def __init__(self, path: str | None, partial: str | None):
        self.path = path  # None: stdout
        self.partial = partial  # None: written directly
        self.handle = None
        self.size = 0  # bytes in the partial file
        self.resume_size: int | None = None  # with --resume: the complete prefix to keep

    @property
    def shown(self) -> str:
        return self.path if self.path is not None else "stdout"


def _opened(path: str, truncate: bool):
    flags = os.O_WRONLY | os.O_CREAT | getattr(os, "O_NOFOLLOW", 0) | getattr(os, "O_BINARY", 0)
    if truncate:
        flags |= os.O_TRUNC
    return os.fdopen(os.open(path, flags, 0o666), "wb")


def _fsync_folder(path: str) -> None:
    if os.name != "posix":
        return
    fd = os.open(os.path.dirname(os.path.abspath(path)), os.O_RDONLY)
    try:
        os.fsync(fd)
    except OSError:
        pass  # some file systems cannot; the rename itself is done
    finally:
        os.close(fd)


class Outputs:
    """The targets of one run. `write` takes each chunk's output in sequence order, `finish`
    puts the output in place when the run has ended well, `abandon` leaves the partial output
    where it is and says where."""

    def __init__(self, target: str | None, sources, output, resume: bool = False):
        inputs = [s.name for s in sources]
        self.output = output
        self.gathered: list[bytes] | None = [] if output.gathers else None
        self.directory: str | None = None
        self.manifest: str | None = None
        self.journal = None
        self.current = -1  # -o DIR/: the source whose file is open
        self.started = False
        self.header: dict = {}
        self.kept_lines = 0  # --resume: the earlier manifest's lines that still hold
        self.finished_before = False  # --resume of a run that had already ended well
        if target is None or target == "-":
            self.targets = [_Target(None, None)]
        elif is_directory_target(target):
            if output.gathers:
                raise UsageError(f"{target}: give a file, not a directory")
            if os.path.exists(target.rstrip("/" + os.sep)) and not os.path.isdir(target):
                raise UsageError(f"{target}: not a directory")
            self.directory = target
            self.targets = []
            taken: set[str] = set()
            for name in inputs:
                base = safe_name(name, output.suffix)
                stem, ext = base[: -len(output.suffix)], output.suffix
                candidate, n = base, 1
                while candidate in taken:  # two inputs with one base name
                    n += 1
                    candidate = f"{stem}-{n}{ext}"
                taken.add(candidate)
                self.targets.append(self._file(os.path.join(target, candidate), inputs))
            self.manifest = os.path.join(target, DIR_MANIFEST)
        else:
            if not os.path.isdir(os.path.dirname(os.path.abspath(target))):
                raise UsageError(f"{target}: No such file or directory")
            self.targets = [self._file(target, inputs)]
            self.manifest = target + MANIFEST
        if not any(t.partial for t in self.targets) or not output.resumable:
            self.manifest = None
        if resume:
            if STDIN in inputs:
                raise UsageError("--resume cannot continue a run that reads stdin (-): stdin cannot be "
                                 "read again; give the input as a file")
            if not output.resumable:
                raise UsageError("--resume: render writes its page in one go; run it again without --resume")
            if self.manifest is None:
                raise UsageError("--resume needs -o FILE or -o DIR/: output to stdout or a device has no "
                                 "partial file to continue")

    @staticmethod
    def _file(path: str, inputs: list[str]) -> _Target:
        _refuse(path, inputs)
        if _is_special(path):
            return _Target(path, None)
        partial = path + PARTIAL
        _refuse(partial, inputs)
        _check_writable(path)
        return _Target(path, partial)

    # Resuming.

    def begin(self, describe, resume: bool, warn) -> tuple[dict | None, int]:
        """Reads an earlier run's manifest (nothing is written here); `describe()` gives the new
        run's inputs and options. Returns the counts to go on from and the sequence number of the
        first chunk to run: (None, 0) for a fresh start."""
        if self.manifest is None:
            return None, 0
        self.header = json.loads(json.dumps(describe()))  # as it reads back: tuples are lists
        lines = _manifest_lines(self.manifest)
        if not resume:
            if lines is not None and warn is not None:
                warn(f"replacing the partial output of an earlier run ({self._where()}); "
                     f"--resume would continue it")
            return None, 0
        if lines is None:
            if warn is not None:
                warn(f"--resume: no partial output of an earlier run ({self._where()}); starting from the beginning")
            return None, 0
        _same_run(lines[0], self.header)
        state, sizes, done = None, {}, False
        self.kept_lines = 1
        for number, entry in enumerate(lines[1:], 2):
            if entry.get("done"):
                done = True
                self.kept_lines = number
                break
            sizes_now = {**sizes, entry["source"]: entry["size"]}
            if any(size > self._size_on_disk(index) for index, size in sizes_now.items()):
                break  # the bytes this line vouches for are not all there: stop before it
            state, sizes, self.kept_lines = entry, sizes_now, number
        for index, target in enumerate(self.targets):
            target.resume_size = sizes.get(index, 0)
        if done:
            self.finished_before = True
            return state, 1 << 62
        return state, (state["seq"] + 1 if state else 0)

    def _size_on_disk(self, index: int) -> int:
        partial = self.targets[index].partial
        try:
            return os.path.getsize(partial) if partial else 0
        except OSError:
            return 0

    # Writing.

    def _start(self) -> None:
        """Opens the manifest: a fresh one with the run's header, or the earlier run's, cut back to
        its lines that still hold."""
        self.started = True
        if self.directory is not None:
            try:
                os.makedirs(self.directory, exist_ok=True)
            except OSError as e:
                raise OutputError(self.directory, e.strerror or str(e)) from e
        if self.manifest is None:
            return
        try:
            if self.kept_lines:
                # Cut in place, never rewritten: a kill now still leaves the lines that hold.
                with open(self.manifest, "rb") as f:
                    kept = sum(len(f.readline()) for _ in range(self.kept_lines))
                self.journal = _opened(self.manifest, truncate=False)
                self.journal.truncate(kept)
                self.journal.seek(kept)
            else:
                self.journal = _opened(self.manifest, truncate=True)
                self.journal.write(json.dumps(self.header, ensure_ascii=False).encode() + b"\n")
                self.journal.flush()
        except OSError as e:
            raise OutputError(self._shown(), e.strerror or str(e)) from e

    def _open(self, index: int) -> _Target:
        target = self.targets[index if self.directory is not None else 0]
        if target.handle is not None:
            return target
        if self.directory is not None and index != self.current:
            if self.current >= 0:
                self._close(self.targets[self.current])
            self.current = index
        try:
            if target.path is None:
                target.handle = sys.stdout.buffer
            elif target.partial is None:
                target.handle = open(target.path, "wb")
            elif target.resume_size:
                target.handle = _opened(target.partial, truncate=False)
                target.handle.truncate(target.resume_size)
                target.handle.seek(target.resume_size)
                target.size = target.resume_size
            else:
                target.handle = _opened(target.partial, truncate=True)
        except OSError as e:
            if e.errno == errno.ELOOP:
                raise UsageError(f"{target.partial}: refusing to write through a symbolic link") from e
            raise OutputError(target.shown, e.strerror or str(e)) from e
        return target

    def _close(self, target: _Target) -> None:
        handle, target.handle = target.handle, None
        if handle is None or handle is sys.stdout.buffer:
            return
        try:
            handle.flush()
            if target.partial is not None:
                os.fsync(handle.fileno())
            handle.close()
        except OSError as e:
            raise self._failed(target, e) from e

    def _failed(self, target: _Target, e: OSError) -> Exception:
        if e.errno == errno.EPIPE:
            return BrokenPipeError(*e.args)
        if target.path is None:
            # The failed bytes stay in stdout's buffer; send them nowhere at exit, so that the
            # interpreter does not report the same failure once more.
            devnull = os.open(os.devnull, os.O_WRONLY)
            os.dup2(devnull, sys.stdout.fileno())
            os.close(devnull)
        return OutputError(target.shown, e.strerror or str(e))

    def write(self, index: int, data: bytes, seq: int, totals) -> None:
        """Writes one chunk's output (chunks come in sequence order), then its manifest line."""
        if not self.started:
            self._start()
        if self.gathered is not None:
            if data:
                self.gathered.append(data)
            target = self.targets[0]
        elif data:
            target = self._open(index)
            try:
                target.handle.write(data)
                if target.partial is not None or target.path is not None or sys.stdout.isatty():
                    target.handle.flush()  # before the manifest line that vouches for these bytes
            except OSError as e:
                raise self._failed(target, e) from e
            target.size += len(data)
        else:
            target = self.targets[index if self.directory is not None else 0]
        if self.journal is not None:
            entry = {"seq": seq, "source": index if self.directory is not None else 0, "size": target.size,
                     "items": totals.items, "errors": totals.errors, "first_error": totals.first_error,
                     "tally": totals.tally}
            self._journal(entry)

    def _journal(self, entry: dict) -> None:
        try:
            self.journal.write(json.dumps(entry, ensure_ascii=False).encode() + b"\n")
            self.journal.flush()
        except OSError as e:
            raise OutputError(self._shown(), e.strerror or str(e)) from e

    def finish(self, totals, commit: bool = True) -> None:
        """Puts the output in place: the gathered output written whole, every partial file
        renamed over its target, the manifest removed. Without commit (a run stopped by --strict)
        everything is written but the partial files stay partial."""
        if not self.started:
            self._start()
        if self.finished_before:
            self._rename_all()
            return
        if self.gathered is not None:
            target = self._open(0)
            whole = self.output.finish(b"".join(self.gathered), totals)
            try:
                target.handle.write(whole)
            except OSError as e:
                raise self._failed(target, e) from e
        for index, target in enumerate(self.targets):
            if target.partial is not None and target.handle is None and not os.path.exists(target.partial):
                self._open(index)  # an input without items gives an empty file
            if target.handle is not None:
                self._close(target)
        stdout = self.targets[0]
        if stdout.path is None:
            try:
                sys.stdout.buffer.flush()
            except OSError as e:
                raise self._failed(stdout, e) from e
        if not commit:
            return
        if self.journal is not None:
            self._journal({"done": True})
            os.fsync(self.journal.fileno())
        self._rename_all()

    def _rename_all(self) -> None:
        for target in self.targets:
            if target.partial is None or not os.path.exists(target.partial):
                continue  # written directly, or put in place before an interruption
            try:
                if os.path.exists(target.path):
                    os.chmod(target.partial, stat.S_IMODE(os.stat(target.path).st_mode))
                os.replace(target.partial, target.path)
            except OSError as e:
                raise OutputError(target.shown, e.strerror or str(e)) from e
        if any(t.partial for t in self.targets):
            _fsync_folder(self.targets[0].path)
        if self.journal is not None:
            self.journal.close()
            self.journal = None
        if self.manifest is not None and os.path.exists(self.manifest):
            os.remove(self.manifest)

    def abandon(self, resumable: bool) -> str | None:
        """Leaves the partial output where it is (closed, all that was written flushed) and says
        where, or returns None when nothing was written beside a target."""
        for target in self.targets:
            if target.handle is not None and target.handle is not sys.stdout.buffer:
                try:
                    target.handle.close()
                except OSError:
                    pass
                target.handle = None
        if self.journal is not None:
            try:
                self.journal.close()
            except OSError:
                pass
            self.journal = None
        hint = " (--resume continues the run)" if resumable and self.manifest else ""
        if self.gathered is not None and self.started and self.manifest:
            # A summary is written at the end: until then, the manifest holds the counts so far.
            return f"the counts so far are in {self.manifest}{hint}"
        written = [t.partial for t in self.targets if t.partial and os.path.exists(t.partial)]
        if not written:
            return None
        return f"the output so far is in {self._where()}{hint}"

    def _where(self) -> str:
        if self.directory is not None:
            return f"{self.directory.rstrip('/' + os.sep)}{os.sep}*{PARTIAL}"
        return self.targets[0].partial

    def _shown(self) -> str:
        return self.directory if self.directory is not None else self.targets[0].shown


def _manifest_lines(path: str) -> list[dict] | None:
    """The manifest's whole lines, up to the first one a kill cut short; None when there is none."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return None
    except OSError as e:
        raise UsageError(f"{path}: {e.strerror or e}") from e
    lines = []
    for line in raw.split(b"\n"):
        try:
            lines.append(json.loads(line))
        except ValueError:
            break
    if not lines or "inputs" not in lines[0]:
        return None
    return lines


def _same_run(then: dict, now: dict) -> None:
    """Refuses to continue when the inputs or the options are not those of the interrupted run."""
    again = "; run without --resume to start over"
    if [i["name"] for i in then["inputs"]] != [i["name"] for i in now["inputs"]]:
        names = ", ".join(i["name"] for i in then["inputs"])
        raise UsageError(f"--resume: the inputs are not those of the interrupted run ({names}){again}")
    for old, new in zip(then["inputs"], now["inputs"]):
        if old["path"] != new["path"]:
            raise UsageError(f"--resume: {new['name']} is not the file the interrupted run read "
                             f"({old['path']}){again}")
        if old["size"] != new["size"]:
            raise UsageError(f"--resume: {new['name']} changed since the interrupted run "
                             f"(size {old['size']:,} then, {new['size']:,} now){again}")
        if old["mtime_ns"] != new["mtime_ns"]:
            raise UsageError(f"--resume: {new['name']} changed since the interrupted run (modified since){again}")
    for key in now:
        if key != "inputs" and then.get(key) != now[key]:
            raise UsageError(f"--resume: the interrupted run had other options ({key}: "
                             f"{_shown(then.get(key))} then, {_shown(now[key])} now){again}")


def _shown(value) -> str:
    return json.dumps(value, ensure_ascii=False)


def restored_counts(state: dict | None):
    """(items, errors, first error, tally) of a manifest line."""
    if state is None:
        return 0, 0, None, Counter()
    first = tuple(state["first_error"]) if state["first_error"] else None
    return state["items"], state["errors"], first, Counter(state["tally"])
