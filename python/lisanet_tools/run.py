"""Runs a task over its sources: chunks go to the batch engine of the command's own process or
to a Dask cluster, and their outputs come back in input order to be written.

At most a few chunks are in flight, so memory stays flat whatever the input size. A runner only
has to take chunks and give back their outputs (chunks.py holds that contract), so whatever runs
them, the writing side stays the same.
"""
from __future__ import annotations

import os
import sys
import threading
from collections import Counter, deque
from dataclasses import dataclass, field, replace

from lisanet_tools.chunks import Chunk, ChunkOutput, prepare_chunk, process_chunk
from lisanet_tools.errors import UsageError
from lisanet_tools.inputs import Source, feed
from lisanet_tools.outputs import Outputs, restored_counts

IN_FLIGHT_PER_WORKER = 2
DASK_CONNECT_TIMEOUT = "20s"  # a scheduler across a network may take a while to answer


def warm_worker() -> None:
    """Imports the batch engine once per Dask worker process."""
    import lisanet_tools.chunks  # noqa: F401
    from lisanet_tools import _native  # noqa: F401


@dataclass
class Totals:
    items: int = 0
    errors: int = 0
    first_error: tuple[str, int, str] | None = None
    tally: Counter = field(default_factory=Counter)  # the chunks' counters, merged
    stopped: bool = False  # --strict ended the run at a bad item
    cut: bool = False  # the output's limit ended the run with items left
    note: str | None = None  # where the partial output of a run that did not end well is


class _Inline:
    """Runs chunks here, one at a time: for a page, which stops at its limit."""

    slots = 1

    def submit(self, task, chunk):
        return process_chunk(task, chunk)

    @staticmethod
    def result(handle) -> ChunkOutput:
        return handle

    def close(self):
        pass


class _Job:
    def __init__(self, task, chunk):
        self.task, self.chunk = task, chunk
        self.done = threading.Event()
        self.out: ChunkOutput | None = None
        self.error: BaseException | None = None
        self.cancelled = False


class _Local:
    """Runs chunks in this process on the batch engine's threads, one chunk at a time, from a
    helper thread: while a chunk runs (the interpreter lock released), this thread reads the next
    one and writes the one before. (A plain thread and a queue: concurrent.futures would cost
    every run the import of logging.)"""

    slots = 2

    def __init__(self):
        self.jobs: deque[_Job] = deque()
        self.ready = threading.Condition()
        self.closing = False
        self.thread = threading.Thread(target=self._serve, name="lisanet-engine", daemon=True)
        self.thread.start()

    def _serve(self):
        while True:
            with self.ready:
                while not self.jobs and not self.closing:
                    self.ready.wait()
                if not self.jobs:
                    return
                job = self.jobs.popleft()
            if not job.cancelled:
                try:
                    job.out = process_chunk(job.task, job.chunk)
                except BaseException as e:  # handed to the thread that waits for the chunk
                    job.error = e
            job.done.set()

    def submit(self, task, chunk) -> _Job:
        # The chunk's Python work (JSON parsed, fields encoded) is done here, while the helper
        # runs the chunk before it in the engine.
        job = _Job(task, prepare_chunk(task, chunk))
        with self.ready:
            self.jobs.append(job)
            self.ready.notify()
        return job

    @staticmethod
    def result(job: _Job) -> ChunkOutput:
        # Waited for in short steps, so that Ctrl-C reaches this thread on every platform; the
        # chunk that is running then ends before the run does.
        while not job.done.wait(0.2):
            pass
        if job.error is not None:
            raise job.error
        return job.out

    def close(self):
        with self.ready:
            for job in self.jobs:
                job.cancelled = True
            self.closing = True
            self.ready.notify()
        self.thread.join()


class _Dask:
    def __init__(self, address: str):
        try:
            from distributed import Client
        except ImportError as e:
            raise UsageError("--dask needs the dask extra: pip install 'lisanet[dask]'") from e
        try:
            self.client = Client(address, timeout=DASK_CONNECT_TIMEOUT)
        except (OSError, TimeoutError, ValueError) as e:
            raise UsageError(f"--dask {address}: cannot connect: {e}") from e
        self.client.run(warm_worker)
        threads = sum(self.client.nthreads().values()) or 1
        self.slots = threads * IN_FLIGHT_PER_WORKER

    def submit(self, task, chunk):
        return self.client.submit(_split_chunk, task, chunk, pure=False)

    @staticmethod
    def result(handle) -> ChunkOutput:
        data, out = handle.result()
        out.data = data
        return out

    def close(self):
        self.client.close()


def _split_chunk(task, chunk) -> tuple[bytes, ChunkOutput]:
    """process_chunk on a Dask worker: the output bytes travel beside the rest, as a frame of their
    own, rather than inside its pickle (which copies them twice more)."""
    out = process_chunk(task, chunk)
    data, out.data = out.data, b""
    return data, out


def run(task, sources: list[Source], write, workers: int = 1, dask: str | None = None, progress=None,
        start: Totals | None = None, skip: int = 0) -> Totals:
    """Processes every source in order; `write(source index, bytes, seq, totals)` receives the
    output of each chunk in sequence order, with the totals that include it. A resumed run
    starts from `start` and passes over the chunks numbered below `skip` (they are read again,
    but not run). Returns the totals, with the chunks' counters merged."""
    totals = start or Totals()
    limit = task.output.limit
    chunks = feed(sources, task.column)
    todo = _from(chunks, skip, progress)
    if limit is not None:
        # A page stops at its limit: chunks run here one at a time, each told how many items are left.
        engine = _Inline()
    elif dask is not None:
        engine = _Dask(dask)
    else:
        # Each chunk's items share the engine's `workers` threads.
        task = replace(task, threads=workers)
        engine = _Local()
    pending: deque = deque()

    def collect():
        chunk, handle = pending.popleft()
        out = engine.result(handle)
        totals.items += out.items
        totals.errors += out.errors
        if totals.first_error is None:
            totals.first_error = out.first_error
        if out.tally:
            totals.tally.update(out.tally)
        totals.cut = totals.cut or out.cut
        write(chunk.source, out.data, out.seq, totals)
        if progress is not None:
            progress.update(out.items, chunk.size)
        if task.strict and out.errors:
            totals.stopped = True

    try:
        for chunk in todo:
            if limit is not None:
                if totals.items >= limit:
                    totals.cut = True
                    break
                chunk = replace(chunk, take=limit - totals.items)
            pending.append((chunk, engine.submit(task, chunk)))
            while len(pending) >= engine.slots:
                collect()
                if totals.stopped:
                    return totals
        while pending:
            collect()
            if totals.stopped:
                return totals
    finally:
        chunks.close()
        engine.close()
    return totals


def _from(chunks, skip: int, progress):
    # The chunks a resumed run still has to run; the others count as done for the progress bar.
    for chunk in chunks:
        if chunk.seq >= skip:
            yield chunk
        elif progress is not None:
            progress.update(0, chunk.size)


def describe(task, sources: list[Source]) -> dict:
    """What the output depends on: the inputs as they are on disk and the options, for the manifest
    that --resume compares."""
    from dataclasses import asdict

    import lisanet

    from lisanet_tools import inputs

    return {
        "inputs": [{"name": s.name, "path": os.path.abspath(s.name), "size": s.size, "mtime_ns": s.mtime_ns,
                    "encoding": s.encoding} for s in sources],
        "command": task.command,
        "options": asdict(task.options),
        "output": task.output.describe(),
        "input_format": task.input_format,
        "field": task.field,
        "column": task.column,
        "strict": task.strict,
        "chunks": [inputs.CHUNK_BYTES, inputs.CSV_CHUNK_ROWS],
        "lisanet": lisanet.__version__,
    }


def run_command(task, sources: list[Source], target: str | None, workers: int | None = None,
                dask: str | None = None, quiet: bool = False, resume: bool = False, warn=None) -> Totals:
    """Runs the task over the sources and writes its output to target (a file, a directory, or
    None for stdout): the plain function under `lisanet`, once the command line is checked.
    workers: the engine's threads (default: one per core); quiet: no progress bar; resume: go on from the
    partial output of an interrupted run with the same inputs and options.

    When the run does not end well, the partial output stays where it is: an exception leaves
    with a note (PEP 678) saying where, and a --strict stop says it in `totals.note`."""
    outputs = Outputs(target, sources, task.output, resume)
    state, skip = outputs.begin(lambda: describe(task, sources), resume, warn)
    start = None
    if state is not None:
        items, errors, first_error, tally = restored_counts(state)
        start = Totals(items, errors, first_error, tally)
    bar = None
    if not quiet and _progress_wanted(target):
        bar = Progress(_total_size(sources))
    try:
        totals = run(task, sources, outputs.write, workers=workers or default_workers(), dask=dask,
                     progress=bar, start=start, skip=skip)
        if bar is not None:
            bar.close()
            bar = None
        if totals.stopped:
            # What came before the bad item is written, but not put in place of a target.
            outputs.finish(totals, commit=False)
            totals.note = outputs.abandon(resumable=False)
        else:
            outputs.finish(totals)
    except BaseException as e:
        if bar is not None:
            bar.close()
        note = outputs.abandon(resumable=not isinstance(e, UsageError))
        if note:
            e.add_note(note)
        raise
    return totals


def _total_size(sources: list[Source]) -> int | None:
    sizes = [s.size for s in sources]
    return None if None in sizes else sum(sizes)


def _progress_wanted(target: str | None) -> bool:
    if not stderr_is_terminal():
        return False
    if target is None or target == "-":
        # Records on the same terminal: a bar there would be glued onto them.
        try:
            if sys.stdout.isatty() and os.path.samestat(os.fstat(sys.stdout.fileno()), os.fstat(sys.stderr.fileno())):
                return False
        except (AttributeError, ValueError, OSError):
            return False
    return True


class Progress:
    """Progress on stderr. With the inputs' total size known: bytes done, percentage and ETA; from
    stdin: a count of items. A terminal that reports no size gets a plain one-line counter."""

    PLAIN_EVERY = 1.0  # seconds between two updates of the plain counter

    def __init__(self, total: int | None):
        self.total = total
        self.items = 0
        self.done = 0
        try:
            columns = os.get_terminal_size(sys.stderr.fileno()).columns
        except (AttributeError, ValueError, OSError):
            columns = 0
        self.bar = None
        self.shown = 0.0
        if columns > 0:
            from tqdm import tqdm

            if total is not None:
                self.bar = tqdm(total=total, unit="B", unit_scale=True, unit_divisor=1024, file=sys.stderr,
                                dynamic_ncols=True, smoothing=0.1)
            else:
                self.bar = tqdm(unit=" items", file=sys.stderr, dynamic_ncols=True, smoothing=0.1)

    def update(self, items: int, size: int) -> None:
        self.items += items
        self.done += size
        if self.bar is not None:
            if self.total is not None:
                self.bar.set_postfix_str(f"{self.items:,} items", refresh=False)
                self.bar.update(size)
            else:
                self.bar.update(items)
            return
        import time

        now = time.monotonic()
        if now - self.shown >= self.PLAIN_EVERY:
            self.shown = now
            sys.stderr.write("\r" + self._plain())
            sys.stderr.flush()

    def _plain(self) -> str:
        line = f"{self.items:,} items"
        if self.total:
            line += f", {self.done / 1e6:,.1f} of {self.total / 1e6:,.1f} MB ({100 * self.done / self.total:.0f}%)"
        return line

    def close(self) -> None:
        if self.bar is not None:
            self.bar.close()
        elif self.shown:
            sys.stderr.write("\r" + self._plain() + "\n")
            sys.stderr.flush()


def default_workers() -> int:
    return os.cpu_count() or 1


def stderr_is_terminal() -> bool:
    try:
        return sys.stderr.isatty()
    except (AttributeError, ValueError):
        return False
