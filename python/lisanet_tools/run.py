"""Runs a task over its sources: chunks go to the command's own process, worker processes or a
Dask cluster, and their outputs come back in input order to be written.

At most a few chunks per worker are in flight, so memory stays flat whatever the input size. An
engine only has to take chunks and give back their outputs (chunks.py holds that contract), so
whatever runs them, the writing side stays the same.
"""
from __future__ import annotations

import multiprocessing
import os
import sys
from collections import Counter, deque
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass, field, replace

from lisanet_tools.chunks import Chunk, ChunkOutput, process_chunk
from lisanet_tools.errors import UsageError
from lisanet_tools.inputs import Source, feed
from lisanet_tools.outputs import Outputs, restored_counts

IN_FLIGHT_PER_WORKER = 2
DASK_CONNECT_TIMEOUT = "20s"  # a scheduler across a network may take a while to answer


def warm_worker() -> None:
    """Imports lisanet once per worker process; its tables are built by the first call that needs
    them, so a worker never builds tables its command does not use."""
    import lisanet  # noqa: F401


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
    """Runs chunks in this process; used for one worker and for inputs of a single chunk."""

    slots = 1

    def submit(self, task, chunk):
        return process_chunk(task, chunk)

    @staticmethod
    def result(handle) -> ChunkOutput:
        return handle

    def close(self):
        pass


class _Processes:
    def __init__(self, workers: int):
        # spawn everywhere: the same start-up on Linux as on Windows, and no forked threads.
        context = multiprocessing.get_context("spawn")
        self.pool = ProcessPoolExecutor(workers, mp_context=context, initializer=warm_worker)
        self.slots = workers * IN_FLIGHT_PER_WORKER

    def submit(self, task, chunk):
        return self.pool.submit(process_chunk, task, chunk)

    @staticmethod
    def result(handle) -> ChunkOutput:
        return handle.result()

    def close(self):
        self.pool.shutdown(cancel_futures=True)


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
        return self.client.submit(process_chunk, task, chunk, pure=False)

    @staticmethod
    def result(handle) -> ChunkOutput:
        return handle.result()

    def close(self):
        self.client.close()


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
    ahead: list[Chunk] = []
    if limit is not None:
        # A page stops at its limit: chunks run here one at a time, each told how many items are left.
        engine = _Inline()
    elif dask is not None:
        engine = _Dask(dask)
    else:
        # A pool pays its start-up only when there is more than one chunk to share out.
        for chunk in todo:
            ahead.append(chunk)
            if len(ahead) == 2:
                break
        engine = _Processes(workers) if workers > 1 and len(ahead) > 1 else _Inline()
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
        for chunk in _chain(ahead, todo):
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
    workers: processes (default: one per core); quiet: no progress bar; resume: go on from the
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


def _chain(ahead, feed):
    yield from ahead
    yield from feed


def default_workers() -> int:
    return os.cpu_count() or 1


def stderr_is_terminal() -> bool:
    try:
        return sys.stderr.isatty()
    except (AttributeError, ValueError):
        return False
