"""Memory that calls leave behind, measured as the resident size of a fresh process.

LISANET_RETAINED_STRINGS (default 100,000) sets how many kept strings every text function reads;
LISANET_LEAK_CALLS (default 20,000) sets the calls per function of the leak test. The long forms:
LISANET_RETAINED_STRINGS=300000 LISANET_LEAK_CALLS=1000000 python -m pytest <this file>"""
import os
import subprocess
import sys

import lisanet
import pytest

if not os.path.exists("/proc/self/statm"):
    pytest.skip("needs /proc to read the resident size", allow_module_level=True)

# Both extension modules: lisanet, and lisanet_tools._native, whose profile parameter takes a
# path of its own.
MODULES = ["lisanet", "lisanet_tools._native"]

COMMON = r"""
import gc, importlib, os, sys
lisanet = importlib.import_module(sys.argv[1])
profiles = lisanet.__name__ != "lisanet"

def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")

CALLS = {name: getattr(lisanet, name) for name in lisanet.__all__ if name != "__version__"}
"""

# A notebook that keeps 'count' Arabic comments and runs every text function over them.
KEPT_STRINGS = COMMON + r"""
count = int(sys.argv[2])
words = "سلام خويا واش نتا مزيان كنت ف الدار البيضاء مع صحابي الطوموبيل".split()
comments = [" ".join(words[(i + k) % len(words)] for k in range(6)) + f" {i}" for i in range(count)]
warm = [c + "!" for c in comments[:2000]]
for call in CALLS.values():
    for c in warm:
        call(c)
del warm
gc.collect()
before = rss()
for call in CALLS.values():
    for c in comments:
        call(c)
gc.collect()
print(rss() - before)
"""


@pytest.mark.parametrize("module", MODULES)
def test_strings_the_caller_keeps_grow_by_nothing(module):
    count = int(os.environ.get("LISANET_RETAINED_STRINGS", "100000"))
    run = subprocess.run([sys.executable, "-c", KEPT_STRINGS, module, str(count)],
                         capture_output=True, text=True, timeout=1800, check=True)
    growth = int(run.stdout)
    assert growth < 2 * 2**20, f"{count} kept strings grew the process by {growth} bytes"


# Varied input per function, errors included: fresh strings each call, so that a reference leaked
# to an argument keeps it alive and shows.
VARIED_CALLS = COMMON + r"""
calls = int(sys.argv[2])
bases = ["سيدي محمد ف الدار البيضاء", "wach nta mzyan? 3la slamtek", "كنت ف la voiture مع sa7bi",
         "contact: ali@mail.ma 06 12 34 56 78", "😀 https://www.hespress.com ١٢:٣٠ 50%", ""]
extra = {
    "run_ner": [lambda s: lisanet.run_ner(s, labels=["PERSON", s], config={"disable_lexicon": True}),
                lambda s: lisanet.run_ner(s, labels=[s, 1]),
                lambda s: lisanet.run_ner(s, config={s: 1})],
    "analyze": [lambda s: lisanet.analyze(s, mode="compact"),
                lambda s: lisanet.analyze(s, mode="ner"),
                lambda s: lisanet.analyze(s, mode="codeswitch", fields=["lang"]),
                lambda s: lisanet.analyze(s, fields=["token", "stem", s]),
                lambda s: lisanet.analyze(s, mode=s + "\ud800")],
}

def run(name, n):
    variants = [CALLS[name]] + extra.get(name, []) + [lambda s: CALLS[name](s + "\udc00")]
    if profiles:
        variants += [lambda s: CALLS[name](s, profile="reference"),
                     lambda s: CALLS[name](s, profile=s),
                     lambda s: CALLS[name](s, profile=[s])]
    for i in range(n):
        s = f"{bases[i % len(bases)]} {i}"
        try:
            variants[i % len(variants)](s)
        except (TypeError, ValueError, UnicodeEncodeError):
            pass

for name in CALLS:
    run(name, max(calls // 10, 1000))  # warm-up: tables built, allocator pools filled
    gc.collect()
    before = rss()
    run(name, calls)
    gc.collect()
    print(name, rss() - before)
"""


@pytest.mark.slow
@pytest.mark.parametrize("module", MODULES)
def test_calls_leak_nothing(module):
    calls = int(os.environ.get("LISANET_LEAK_CALLS", "20000"))
    run = subprocess.run([sys.executable, "-c", VARIED_CALLS, module, str(calls)],
                         capture_output=True, text=True, timeout=7200, check=True)
    growth = {name: int(delta) for name, delta in map(str.split, run.stdout.splitlines())}
    assert sorted(growth) == sorted(name for name in lisanet.__all__ if name != "__version__")
    leaking = {name: delta for name, delta in growth.items() if delta >= 2**20}
    assert not leaking, f"resident size grew over {calls} calls: {leaking}"
