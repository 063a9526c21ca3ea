"""`lisanet serve` under load, against the same lines run in one process, measured in one run.

1. In-process reference: the lines through `lisanet_tools.pipe` (the batch engine), or, where the
   engine is not installed, the library's function in a loop (said in the output), with the
   server idle.
2. Load: CLIENTS concurrent clients on 127.0.0.1 for SECONDS, each on a kept-alive connection
   sending chat lines (the sample corpus and bench/corpus.py's generated lines) in batches of
   100 and checking every answer (status 200, one result per line). Reports errors, latency
   p50/p99, lines/s and the ratio to (1) (goal >= 0.5 with the clients on the same cores).
3. 200 clients that send half a body and disconnect (half of them with a reset), three times;
   after each round the server must still answer.
The server's RSS is sampled every half second from its start to the end.

    .venv/bin/python bench/bench_serve.py                      # ner, 50 clients, 30 s, 2 threads
    .venv/bin/python bench/bench_serve.py --task codeswitch --clients 20 --seconds 10
"""
import argparse
import asyncio
import os
import socket
import struct
import subprocess
import sys
import threading
import time

import orjson

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import corpus  # noqa: E402

from lisanet_tools.cli import SAMPLE  # noqa: E402

BATCH = 100
REQUEST_TIMEOUT = 60.0  # one request, even on a machine others load


def chat_lines(n):
    with open(SAMPLE, encoding="utf-8") as f:
        sample = f.read().splitlines()
    return (sample + corpus.lines(n, kind="mixed", seed=1))[:n]


def reference(lines, task, workers, profile, seconds=5.0):
    """Lines per second through pipe (or the library loop) in this process; and what it was."""
    import lisanet_tools

    if hasattr(lisanet_tools, "pipe"):
        def once():
            for _ in lisanet_tools.pipe(lines, task, workers=workers, profile=profile):
                pass
        what = f"lisanet_tools.pipe(workers={workers}, profile={profile!r})"
    else:
        from lisanet_tools.serve import analysis

        prepared = analysis.prepare(task, {}, profile)

        def once():
            analysis.run(prepared, lines)
        what = "the library's function in a loop (no batch engine installed)"
    once()  # warm
    done, start = 0, time.perf_counter()
    while time.perf_counter() - start < seconds:
        once()
        done += len(lines)
    return done / (time.perf_counter() - start), what


class ServerProcess:
    def __init__(self, workers, profile, extra=()):
        argv = [sys.executable, "-m", "lisanet_tools", "serve", "--port", "0", "--workers", str(workers),
                "--profile", profile, *extra]
        self.process = subprocess.Popen(argv, stderr=subprocess.PIPE, text=True)
        first = self.process.stderr.readline()
        if not first.startswith("lisanet serve: http://"):
            raise RuntimeError(f"the server did not start: {first}{self.process.stderr.read()}")
        url = first.split()[2]
        self.host, self.port = url[len("http://"):].rstrip("/").rsplit(":", 1)
        self.port = int(self.port)
        for line in self.process.stderr:
            if "Application startup complete" in line:
                break
        self.log = []
        threading.Thread(target=lambda: self.log.extend(self.process.stderr), daemon=True).start()
        self.rss = []  # (seconds since start, kB)
        self._stop = threading.Event()
        self._start = time.perf_counter()
        threading.Thread(target=self._sample, daemon=True).start()

    def rss_kb(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def _sample(self):
        while not self._stop.wait(0.5):
            try:
                self.rss.append((time.perf_counter() - self._start, self.rss_kb()))
            except OSError:
                return

    def stop(self):
        self._stop.set()
        self.process.terminate()
        try:
            self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=60)


def request(path, body):
    return (b"POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
            b"Content-Length: %d\r\n\r\n" % (path.encode(), len(body))) + body


async def read_answer(reader):
    head = await reader.readuntil(b"\r\n\r\n")
    status = int(head[9:12])
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    return status, await reader.readexactly(length)


async def client(server, requests, start_at, deadline, stats):
    reader = writer = None
    k = start_at
    while time.perf_counter() < deadline:
        data = requests[k % len(requests)]
        k += 1
        began = time.perf_counter()
        try:
            if writer is None:
                reader, writer = await asyncio.open_connection(server.host, server.port)
            writer.write(data)
            status, body = await asyncio.wait_for(read_answer(reader), REQUEST_TIMEOUT)
            ok = status == 200 and len(orjson.loads(body)["results"]) == BATCH
        except (OSError, asyncio.IncompleteReadError, asyncio.TimeoutError, ValueError, KeyError) as e:
            ok, status = False, type(e).__name__
            if writer is not None:
                writer.close()
            reader = writer = None
        if ok:
            stats["latencies"].append(time.perf_counter() - began)
        else:
            stats["errors"].append(status)
    if writer is not None:
        writer.close()


async def load(server, requests, clients, seconds):
    stats = {"latencies": [], "errors": []}
    start = time.perf_counter()
    deadline = start + seconds
    await asyncio.gather(*(client(server, requests, i * 7, deadline, stats) for i in range(clients)))
    return stats, time.perf_counter() - start


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p / 100 * len(ordered)))] if ordered else float("nan")


def disconnect_mid_body(server, n, body):
    """n clients send their head and half their body, then leave; every other one with a reset."""
    head = (b"POST /v1/ner HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
            b"Content-Length: %d\r\n\r\n" % len(body))
    socks = []
    for i in range(n):
        s = socket.create_connection((server.host, server.port), timeout=30)
        s.sendall(head + body[: len(body) // 2])
        if i % 2:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))  # close with RST
        socks.append(s)
    for s in socks:
        s.close()


async def healthy(server):
    reader, writer = await asyncio.open_connection(server.host, server.port)
    writer.write(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    status, body = await asyncio.wait_for(read_answer(reader), REQUEST_TIMEOUT)
    writer.close()
    return status == 200 and body == b'{"status":"ok"}'


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--task", default="ner")
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--workers", type=int, default=2, help="analysis threads of the server and of pipe")
    parser.add_argument("--profile", default="chat")
    parser.add_argument("--lines", type=int, default=20_000, help="distinct lines, sent in batches of 100")
    parser.add_argument("--disconnects", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=3, help="rounds of disconnecting clients")
    args = parser.parse_args()

    with open("/proc/loadavg") as f:
        print(f"machine: {os.cpu_count()} cores, load average {' '.join(f.read().split()[:3])} before the run")
    lines = chat_lines(args.lines)
    batches = [lines[i:i + BATCH] for i in range(0, len(lines) - BATCH + 1, BATCH)]
    path = f"/v1/{args.task}"
    requests = [request(path, orjson.dumps({"texts": batch})) for batch in batches]

    per_second, what = reference(lines, args.task, args.workers, args.profile)
    print(f"1. in one process: {per_second:,.0f} lines/s through {what}")

    server = ServerProcess(args.workers, args.profile)
    try:
        time.sleep(1.0)
        rss_start = server.rss_kb()
        stats, elapsed = asyncio.run(load(server, requests, args.clients, args.seconds))
        rss_after_load = server.rss_kb()
        served = len(stats["latencies"]) * BATCH / elapsed
        print(f"2. {args.clients} clients for {elapsed:.1f} s, {args.task}, batches of {BATCH}, "
              f"{args.workers} analysis threads, profile {args.profile}:")
        print(f"   requests {len(stats['latencies']):,}, errors {len(stats['errors'])}"
              + (f" ({sorted(set(map(str, stats['errors'])))})" if stats["errors"] else ""))
        print(f"   latency p50 {percentile(stats['latencies'], 50) * 1000:.0f} ms, "
              f"p99 {percentile(stats['latencies'], 99) * 1000:.0f} ms")
        print(f"   {served:,.0f} lines/s = {served / per_second:.2f}x the in-process figure (goal >= 0.5)")

        for round_ in range(1, args.rounds + 1):
            disconnect_mid_body(server, args.disconnects, requests[0].partition(b"\r\n\r\n")[2])
            time.sleep(1.0)
            ok = asyncio.run(healthy(server))
            after, _ = asyncio.run(load(server, requests[:10], 2, 2.0))
            print(f"3.{round_} {args.disconnects} clients disconnected mid-body: /healthz "
                  f"{'answers' if ok else 'FAILED'}, then {len(after['latencies'])} requests ok, "
                  f"{len(after['errors'])} errors; RSS {server.rss_kb() / 1024:.0f} MB")
        rss_end = server.rss_kb()
        peak = max(kb for _, kb in server.rss)
        print(f"RSS of the server: {rss_start / 1024:.0f} MB before the load, {rss_after_load / 1024:.0f} MB after it, "
              f"{rss_end / 1024:.0f} MB at the end, peak {peak / 1024:.0f} MB")
        third = len(server.rss) // 3
        if third:
            thirds = [sum(kb for _, kb in part) / len(part) / 1024
                      for part in (server.rss[:third], server.rss[third:2 * third], server.rss[2 * third:])]
            print("   mean per third of the run: " + ", ".join(f"{mb:.0f} MB" for mb in thirds))
    finally:
        server.stop()
    with open("/proc/loadavg") as f:
        print(f"machine: load average {' '.join(f.read().split()[:3])} after the run")


if __name__ == "__main__":
    main()
