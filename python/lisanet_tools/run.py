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
from lisanet_tools.outputs import Outputs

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


def run(task, sources: list[Source], write, workers: int = 1, dask: str | None = None, progress=None) -> Totals:
    """Processes every source in order; `write(source index, bytes)` receives the output of each
    chunk in input order. Returns the totals, with the chunks' counters merged."""
    totals = Totals()
    limit = task.output.limit
    chunks = feed(sources, task.column)
    ahead: list[Chunk] = []
    if limit is not None:
        # A page stops at its limit: chunks run here one at a time, each told how many items are left.
        engine = _Inline()
    elif dask is not None:
        engine = _Dask(dask)
    else:
        # A pool pays its start-up only when there is more than one chunk to share out.
        for chunk in chunks:
            ahead.append(chunk)
            if len(ahead) == 2:
                break
        engine = _Processes(workers) if workers > 1 and len(ahead) > 1 else _Inline()
    pending: deque = deque()

    def collect():
        source, handle = pending.popleft()
        out = engine.result(handle)
        if out.data:
            write(source, out.data)
        totals.items += out.items
        totals.errors += out.errors
        if totals.first_error is None:
            totals.first_error = out.first_error
        if out.tally:
            totals.tally.update(out.tally)
        totals.cut = totals.cut or out.cut
        if progress is not None:
            progress.update(out.items)
        if task.strict and out.errors:
            totals.stopped = True

    try:
        for chunk in _chain(ahead, chunks):
            if limit is not None:
                if totals.items >= limit:
                    totals.cut = True
                    break
                chunk = replace(chunk, take=limit - totals.items)
            pending.append((chunk.source, engine.submit(task, chunk)))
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


def run_command(task, sources: list[Source], target: str | None, workers: int | None = None,
                dask: str | None = None, quiet: bool = False) -> Totals:
    """Runs the task over the sources and writes its output to target (a file, a directory, or
    None for stdout): the plain function under `lisanet`, once the command line is checked.
    workers: processes (default: one per core); quiet: no progress bar."""
    outputs = Outputs(target, [s.name for s in sources], task.output)
    bar = None
    if not quiet and stderr_is_terminal():
        from tqdm import tqdm

        bar = tqdm(unit=" items", file=sys.stderr, dynamic_ncols=True, smoothing=0.1)
    try:
        totals = run(task, sources, outputs.write, workers=workers or default_workers(), dask=dask, progress=bar)
        if bar is not None:
            bar.close()
            bar = None
        outputs.finish(task.output, totals.tally)
    finally:
        if bar is not None:
            bar.close()
        outputs.close()
    return totals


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
