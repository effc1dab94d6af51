"""100 agents run from 100 Python threads at once against a model answering after 50 ms.

Each thread builds its own `Agent` and runs it once against the loopback model-provider peer
(tests/fakes, `model_providers` dialect, plain HTTP), whose scripted chat replies each wait 50 ms
before answering. Checked and reported:
- every run finishes with the scripted answer;
- the process's threads (`Threads` of /proc/self/status, sampled every millisecond during the runs)
  against the bound: the threads alive after one run (the interpreter's and the runtime's workers)
  plus the 100 callers and the sampling thread;
- the wall time of the 100 runs against the wall time of one run (the median of 5 single runs);
- the CPU time the peer process (a single-threaded Python server) spent serving the 100 runs, which
  bounds from below how long it takes to answer them all.
Run: /path/to/.venv/bin/python bench/agent_threads.py
"""

import json
import os
import statistics
import sys
import threading
import time

from velk._velk.agent import Agent
from velk.prompt import Prompt

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fakes"))
from fake_peer import FakePeer  # noqa: E402

CALLERS = 100
MODEL_DELAY = 0.05
ANSWER = "done"
SCRIPT_BATCH = 20  # replies per script command: the peer reads one command line of bounded length


def delayed_reply():
    completion = {"id": "chatcmpl-bench", "object": "chat.completion", "created": 1, "model": "gpt-4o",
                  "choices": [{"index": 0, "message": {"role": "assistant", "content": ANSWER},
                               "finish_reason": "stop"}],
                  "usage": {"prompt_tokens": 3, "completion_tokens": 2, "total_tokens": 5}}
    return {"delay": MODEL_DELAY, "status": 200, "headers": [["content-type", "application/json"]],
            "body": json.dumps(completion)}


def script_replies(peer, count):
    while count > 0:
        batch = min(count, SCRIPT_BATCH)
        peer.script("POST /v1/chat/completions", *([delayed_reply()] * batch))
        count -= batch


def process_threads():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("Threads:"):
                return int(line.split()[1])
    raise RuntimeError("no Threads line in /proc/self/status")


def peer_cpu_seconds(peer):
    with open(f"/proc/{peer.process.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def new_agent(peer):
    return Agent(prompt=Prompt.openai_chat("gpt-4o", system="Be brief."),
                 provider_base_url=peer.origin + "/v1", provider_api_key="sk-loop")


def one_run_wall(peer):
    script_replies(peer, 1)
    agent = new_agent(peer)
    start = time.perf_counter()
    output = agent.run("question").output
    assert output == ANSWER, output
    return time.perf_counter() - start


class ThreadSampler(threading.Thread):
    def __init__(self):
        super().__init__(daemon=True)
        self.stop_event = threading.Event()
        self.highest = 0

    def run(self):
        while not self.stop_event.is_set():
            self.highest = max(self.highest, process_threads())
            time.sleep(0.001)


def concurrent_runs(peer):
    script_replies(peer, CALLERS)
    agents = [new_agent(peer) for _ in range(CALLERS)]
    outputs, errors = [None] * CALLERS, []
    ready = threading.Barrier(CALLERS + 1)

    def run(index):
        ready.wait()
        try:
            outputs[index] = agents[index].run(f"question {index}").output
        except Exception as error:  # noqa: BLE001 - reported after the join
            errors.append(error)

    threads = [threading.Thread(target=run, args=(index,)) for index in range(CALLERS)]
    for thread in threads:
        thread.start()
    sampler = ThreadSampler()
    sampler.start()
    ready.wait()
    start = time.perf_counter()
    for thread in threads:
        thread.join(timeout=120)
    wall = time.perf_counter() - start
    sampler.stop_event.set()
    sampler.join()
    assert errors == [], errors[:3]
    assert all(not thread.is_alive() for thread in threads), "a run did not finish"
    assert outputs == [ANSWER] * CALLERS, outputs
    return wall, sampler.highest


def main():
    peer = FakePeer(dialect="model_providers", plain=True, max_lifetime=300)
    try:
        before_runtime = process_threads()
        one_run_wall(peer)  # starts the runtime and warms the connection
        after_one_run = process_threads()
        single = statistics.median(one_run_wall(peer) for _ in range(5))
        peer_cpu_before, own_cpu_before = peer_cpu_seconds(peer), time.process_time()
        wall, highest = concurrent_runs(peer)
        peer_cpu = peer_cpu_seconds(peer) - peer_cpu_before
        own_cpu = time.process_time() - own_cpu_before
    finally:
        peer.stop()
    bound = after_one_run + CALLERS + 1
    print(f"{CALLERS} runs from {CALLERS} threads: all finished in {wall * 1000:.0f} ms, one run {single * 1000:.0f} ms "
          f"({wall / single:.2f}x one run's wall time); threads: {before_runtime} before the runtime, "
          f"{after_one_run} after one run ({after_one_run - before_runtime} started by the runtime), "
          f"highest {highest} during the runs against the bound {bound} "
          f"({after_one_run} + {CALLERS} callers + 1 sampler); {len(os.sched_getaffinity(0))} usable cores, "
          f"load average {os.getloadavg()[0]:.1f}; the peer process used {peer_cpu * 1000:.0f} ms of CPU "
          f"serving the {CALLERS} runs (one thread), this process {own_cpu * 1000:.0f} ms (all threads, with "
          f"building the agents and the sampler)")


if __name__ == "__main__":
    main()
