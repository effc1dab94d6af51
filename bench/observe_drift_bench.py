"""Cost of one drift observation of 20 features and of one eval observation
from Python, and the writer's memory under its budget: 100,000 calls of each
on a started writer over the loopback platform and ingest peers.

Run from the worktree after building the observation probe:
    python bench/observe_drift_bench.py [--calls N] [--otel]
It prints microseconds per call and the process's peak resident memory.

The part of a call before its rows are enqueued and the enqueue itself are
told apart by sampling the run, for example
    perf record --call-graph dwarf,16384 -F 1000 python bench/observe_drift_bench.py --calls 5000
and counting, among the samples under `observe_drift` (or `observe_eval`) of
the Python binding, those that are also under `ingest_producer_for_table`:
samples / frequency / calls is the time per call of each part (6,000 drift
calls with the warm-up, 5,000 eval calls).
"""

import argparse
import json
import os
import pathlib
import resource
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
FAKES = ROOT / "tests" / "fakes"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=100_000)
    parser.add_argument("--otel", action="store_true", help="with an SDK tracer provider (PRODUCER spans recorded)")
    args = parser.parse_args()

    sys.path.insert(0, str(FAKES))
    from fake_peer import FakePeer

    sys.path.insert(0, str(ROOT / "build" / "native" / "tests" / "python_observe_probe"))
    import _velk_observe_probe as probe

    if args.otel:
        from opentelemetry import trace
        from opentelemetry.sdk.trace import TracerProvider

        trace.set_tracer_provider(TracerProvider())

    platform = FakePeer(dialect="platform_auth+gandrel_tables+observation_tables")
    ingest = subprocess.Popen([sys.executable, str(FAKES / "gandrel_peer.py"), "--plain"], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    port = json.loads(ingest.stdout.readline())["port"]
    with tempfile.TemporaryDirectory() as directory:
        probe.write_observe_bundle(directory + "/bundle")
        state = probe.ObserveState(directory + "/bundle", platform.origin, f"http://127.0.0.1:{port}",
                                   platform.ca_file)
        state.start_gandrel(64 * 1024 * 1024)
        observe = state.run("helper").observe
        features = {f"feature_{index:02d}": (index * 1.25 if index % 2 else index) for index in range(20)}
        for _ in range(1_000):
            observe.drift(features)
        state.flush()
        # Timed in rounds of 1,000 calls; the flush between rounds (untimed)
        # lets the loopback service keep up, which is slower than the queue.
        context = {"question": "What is the capital of France?", "answer": "Paris", "score": 0.9}
        elapsed = {"drift": 0.0, "eval": 0.0}
        for _ in range(args.calls // 1_000):
            started = time.perf_counter()
            for _ in range(1_000):
                observe.drift(features)
            elapsed["drift"] += time.perf_counter() - started
            state.flush()
            started = time.perf_counter()
            for _ in range(1_000):
                observe.eval(context, trace_id="ab" * 16)
            elapsed["eval"] += time.perf_counter() - started
            state.flush()
        state.shutdown()
    ingest.stdin.close()
    ingest.wait(timeout=10)
    platform.stop()
    peak_mib = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"drift of 20 features: {elapsed['drift'] / args.calls * 1e6:.2f} us per call, eval: "
          f"{elapsed['eval'] / args.calls * 1e6:.2f} us per call, over {args.calls} calls each"
          f"{' (SDK tracer provider)' if args.otel else ''}; peak RSS {peak_mib:.0f} MiB")


if __name__ == "__main__":
    main()
