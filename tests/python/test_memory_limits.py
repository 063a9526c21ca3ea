"""Running out of memory never ends the process: under an address-space limit a call raises
MemoryError (or returns), and the interpreter goes on to answer the next call."""
import os
import subprocess
import sys

import pytest

resource = pytest.importorskip("resource")
if not os.path.exists("/proc/self/status"):
    pytest.skip("needs /proc to read the address space in use", allow_module_level=True)

# Limits the address space to what is in use plus the given headroom, then makes the call in the
# main thread or in a thread started before the limit (whose exception state does not exist yet).
CHILD = r"""
import resource, sys, threading, lisanet
name, headroom, where = sys.argv[1], int(sys.argv[2]), sys.argv[3]
lisanet.tokenize("warm up")
text = "wach nta mzyan? 3la slamtek khoya 06 12 34 56 78 سيدي محمد ف الدار البيضاء\n" * 130000
outcome = []
go = threading.Event()

def call():
    go.wait()
    try:
        getattr(lisanet, name)(text)
        outcome.append("RETURNED")
    except MemoryError:
        outcome.append("MEMORYERROR")
    except BaseException as e:
        outcome.append("RAISED " + type(e).__name__)

thread = threading.Thread(target=call) if where == "thread" else None
if thread:
    thread.start()
vm = int([l for l in open("/proc/self/status") if l.startswith("VmSize:")][0].split()[1]) * 1024
resource.setrlimit(resource.RLIMIT_AS, (vm + headroom * 2**20, resource.RLIM_INFINITY))
go.set()
if thread:
    thread.join()
else:
    call()
print(outcome[0])
print(lisanet.detect_script("wach"), lisanet.normalize_arabic("سلااام"))
"""

RUNS = int(os.environ.get("LISANET_OOM_RUNS", "1"))


@pytest.mark.parametrize("where", ["main", "thread"])
@pytest.mark.parametrize("name", ["tokenize", "analyze"])
def test_out_of_memory_in_a_call_raises_memory_error(name, where):
    # Between 150 and 350 MB of headroom the first C++ exception of a thread used to need memory
    # that was gone, and the loader aborted the process (exit 127).
    for headroom in [150, 200, 250, 300, 350] * RUNS:
        run = subprocess.run([sys.executable, "-c", CHILD, name, str(headroom), where],
                             capture_output=True, text=True, timeout=120)
        assert run.returncode == 0, (headroom, run.returncode, run.stderr[-500:])
        outcome, answer = run.stdout.splitlines()
        assert outcome in ("MEMORYERROR", "RETURNED"), (headroom, outcome, run.stderr[-500:])
        assert answer == "latin سلام", headroom


# Every function gets a text whose conversion alone needs more memory than is left (ten million
# Arabic characters), then a small call that must give the answer it gave before the limit.
LIMITED_CALL = r"""
import resource, sys, lisanet
function = getattr(lisanet, sys.argv[1])
small = "سيدي محمد ف الدار البيضاء wach nta mzyan"
expected = function(small)
big = "سلام " * 2_000_000
vm = int([l for l in open("/proc/self/status") if l.startswith("VmSize:")][0].split()[1]) * 1024
resource.setrlimit(resource.RLIMIT_AS, (vm + 16 * 2**20, resource.RLIM_INFINITY))
try:
    function(big)
    print("RETURNED")
except MemoryError:
    print("MEMORYERROR")
print(function(small) == expected)
"""


# The batch engine: a chunk whose output needs more memory than is left, on two threads (the
# helper's first exception must not need memory either), then a small chunk on the same engine.
LIMITED_ENGINE = r"""
import resource, sys
from lisanet_tools import _native
engine = _native.Engine(sys.argv[1], threads=2)
small = "سيدي محمد ف الدار البيضاء\nwach nta mzyan".encode()
expected = engine.lines(small, file="small")
big = ("سلام wach " * 20 + "\n").encode() * 100_000
vm = int([l for l in open("/proc/self/status") if l.startswith("VmSize:")][0].split()[1]) * 1024
resource.setrlimit(resource.RLIMIT_AS, (vm + int(sys.argv[2]) * 2**20, resource.RLIM_INFINITY))
try:
    engine.lines(big, file="big")
    print("RETURNED")
except MemoryError:
    print("MEMORYERROR")
print(engine.lines(small, file="small") == expected)
"""


@pytest.mark.parametrize("name", ["tokenize", "run_ner"])
def test_a_chunk_too_large_for_the_memory_left_raises_and_the_engine_goes_on(name):
    for headroom in [8, 32, 64] * RUNS:
        run = subprocess.run([sys.executable, "-c", LIMITED_ENGINE, name, str(headroom)],
                             capture_output=True, text=True, timeout=120)
        assert run.returncode == 0, (headroom, run.stderr[-500:])
        assert run.stdout.splitlines() in (["MEMORYERROR", "True"], ["RETURNED", "True"]), run.stderr[-500:]


@pytest.mark.parametrize("name", ["detect_script", "normalize_arabic", "arabizi_to_arabic",
                                  "normalize", "tokenize", "lookup", "run_codeswitch", "run_ner",
                                  "analyze"])
def test_a_call_too_large_for_the_memory_left_raises_and_the_next_one_answers(name):
    run = subprocess.run([sys.executable, "-c", LIMITED_CALL, name], capture_output=True,
                         text=True, timeout=120)
    assert run.returncode == 0, run.stderr[-500:]
    assert run.stdout.splitlines() == ["MEMORYERROR", "True"], run.stderr[-500:]
