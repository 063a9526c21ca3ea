"""Eight threads calling every function from a cold start (no table built yet, in a fresh process)
give exactly the results of the same calls made one after another."""
import subprocess
import sys

CHILD = r"""
import sys, threading
sys.setswitchinterval(1e-6)  # switch threads as often as the interpreter allows
import lisanet

phrases = ["سيدي محمد ف الدار البيضاء", "wach nta mzyan? 3la slamtek khoya", "كنت ف la voiture مع sa7bi",
           "Rendez-vous lundi 10:30 à Rabat, 06 12 34 56 78", "بالطوموبيل ولا بالتران؟ 😀", ""]
calls = [(name, p) for p in phrases for name in
         ["detect_script", "normalize_arabic", "arabizi_to_arabic", "normalize", "tokenize",
          "lookup", "run_codeswitch", "run_ner", "analyze"]]
calls += [("analyze_compact", p) for p in phrases] + [("run_ner_persons", p) for p in phrases]

def call(name, text):
    if name == "analyze_compact":
        return lisanet.analyze(text, mode="compact")
    if name == "run_ner_persons":
        return lisanet.run_ner(text, labels=["PERSON"], config={"disable_temporal": True})
    return getattr(lisanet, name)(text)

def run_all(offset):
    # Each thread starts at a different call, so that the tables are first needed concurrently.
    ordered = calls[offset:] + calls[:offset]
    return sorted((i, repr(call(*c))) for i, c in
                  ((calls.index(c), c) for c in ordered))

if sys.argv[1] == "serial":
    print(repr(run_all(0)))
else:
    results = [None] * 8
    start = threading.Barrier(8)
    def worker(k):
        start.wait()
        results[k] = run_all(k * len(calls) // 8)
    threads = [threading.Thread(target=worker, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(r == results[0] for r in results), "threads disagree"
    print(repr(results[0]))
"""


def run_child(mode):
    return subprocess.run([sys.executable, "-c", CHILD, mode], capture_output=True, text=True,
                          timeout=300, check=True).stdout


def test_eight_threads_on_a_cold_start_give_the_serial_results():
    serial = run_child("serial")
    assert len(serial) > 1000
    for _ in range(3):  # each a fresh process, so each starts cold
        assert run_child("threads") == serial
