"""Runs a job over its sources: chunks go to the command's own process, worker processes or a
Dask cluster, and come back in input order to be written.

At most a few chunks per worker are in flight, so memory stays flat whatever the input size.
"""
from __future__ import annotations

import multiprocessing
import os
import sys
from collections import deque
from concurrent.futures import ProcessPoolExecutor

from lisanet_tools.chunks import ChunkOutput, merge_stats, new_stats, process_chunk
from lisanet_tools.errors import UsageError
from lisanet_tools.inputs import Source, chunks
from lisanet_tools.tasks import Job

IN_FLIGHT_PER_WORKER = 2
DASK_CONNECT_TIMEOUT = "20s"  # a scheduler across a network may take a while to answer


def warm_worker() -> None:
    """Imports lisanet once per worker process; its tables are built by the first call that needs
    them, so a worker never builds tables its command does not use."""
    import lisanet  # noqa: F401


class Totals:
    def __init__(self, job: Job):
        self.items = 0
        self.errors = 0
        self.first_error: tuple[str, int, str] | None = None
        self.stats = new_stats() if job.output == "stats" else None
        self.pairs: list = []
        self.stopped = False  # strict run ended at a bad item


def _feed(sources: list[Source], column: str | None):
    """Yields (source index, source name, first line, payload); an input that breaks while being
    read (a corrupt gzip stream, a device error) yields a marker instead of stopping the run."""
    for index, source in enumerate(sources):
        first = 1
        try:
            for first, payload in chunks(source, column):
                yield index, source.name, first, payload
        except UsageError:
            raise
        except (OSError, EOFError, ValueError) as e:
            yield index, source.name, first, UnreadableInput(f"unreadable input: {e}")


class UnreadableInput:
    def __init__(self, reason: str):
        self.reason = reason


def _unreadable(job: Job, name: str, line: int, reason: str) -> ChunkOutput:
    # An error record at the line where reading broke (the lines after it cannot be counted).
    out = ChunkOutput(items=1, errors=1, first_error=(name, line, reason))
    if job.output == "json":
        import orjson

        out.data = orjson.dumps({"file": name, "line": line, "error": reason}) + b"\n"
    elif job.output == "text":
        out.data = f"error: {name}:{line}: {reason}\n".encode()
    elif job.output == "stats":
        out.stats = new_stats()
        out.stats["errors"] = 1
    return out


class _Inline:
    """Runs chunks in this process; used for one worker and for inputs of a single chunk."""

    slots = 1

    def submit(self, job, name, first, payload):
        return process_chunk(job, name, first, payload)

    @staticmethod
    def result(handle):
        return handle

    def close(self):
        pass


class _Processes:
    def __init__(self, workers: int):
        # spawn everywhere: the same start-up on Linux as on Windows, and no forked threads.
        context = multiprocessing.get_context("spawn")
        self.pool = ProcessPoolExecutor(workers, mp_context=context, initializer=warm_worker)
        self.slots = workers * IN_FLIGHT_PER_WORKER

    def submit(self, job, name, first, payload):
        return self.pool.submit(process_chunk, job, name, first, payload)

    @staticmethod
    def result(handle):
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

    def submit(self, job, name, first, payload):
        return self.client.submit(process_chunk, job, name, first, payload, pure=False)

    @staticmethod
    def result(handle):
        return handle.result()

    def close(self):
        self.client.close()


def run(job: Job, sources: list[Source], column: str | None, write, workers: int = 1,
        dask: str | None = None, progress=None) -> Totals:
    """Processes every source in order; `write(source index, bytes)` receives the output of each
    chunk in input order. Returns the totals (and, for `stats` and `render`, what was gathered)."""
    totals = Totals(job)
    feed = _feed(sources, column)
    ahead = []
    if dask is not None:
        engine = _Dask(dask)
    else:
        # A pool pays its start-up only when there is more than one chunk to share out.
        for item in feed:
            ahead.append(item)
            if len(ahead) == 2:
                break
        engine = _Processes(workers) if workers > 1 and len(ahead) > 1 else _Inline()
    pending: deque = deque()

    def submit(item):
        index, name, first, payload = item
        if isinstance(payload, UnreadableInput):
            pending.append((index, _Inline(), _unreadable(job, name, first, payload.reason)))
        else:
            pending.append((index, engine, engine.submit(job, name, first, payload)))

    def collect():
        index, owner, handle = pending.popleft()
        out: ChunkOutput = owner.result(handle)
        if out.data:
            write(index, out.data)
        totals.items += out.items
        totals.errors += out.errors
        if totals.first_error is None:
            totals.first_error = out.first_error
        if out.stats is not None:
            merge_stats(totals.stats, out.stats)
        totals.pairs.extend(out.pairs)
        if progress is not None:
            progress.update(out.items)
        if job.strict and out.errors:
            totals.stopped = True

    try:
        for item in _chain(ahead, feed):
            submit(item)
            while len(pending) >= engine.slots:
                collect()
                if totals.stopped:
                    return totals
        while pending:
            collect()
            if totals.stopped:
                return totals
    finally:
        engine.close()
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
