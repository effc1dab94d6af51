"""100 agents run from 100 Python threads at once against a model answering after 50 ms.

The model is `velk_openai_bench_server` (bench/openai_bench_server.cpp), a native loopback HTTP/1.1
server started as a process of its own with an answer delay of 50 ms: it answers every chat
completion request 50 ms after reading it, each connection waiting on its own timer, so the 100
waits overlap and the server stays off the runs' critical path. Build it first:

    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELK_BUILD_BENCH=ON -DVELK_BUILD_TESTS=OFF
    cmake --build build/bench --target velk_openai_bench_server

Each thread builds its own `Agent` and runs it once (one model call, no tools). Checked and
reported:
- every run finishes with the server's answer;
- the process's threads (`Threads` of /proc/self/status, sampled every millisecond during the runs)
  against the bound: the threads alive after one run (the interpreter's and the runtime's workers)
  plus the 100 callers and the sampling thread;
- the wall time of the 100 runs against the wall time of one run (the median of 5 single runs);
  the figure is the median over the rounds (each round: 5 single runs, then the 100 at once);
- the CPU time the server process spent serving the 100 runs, and this process's.
Run: /path/to/.venv/bin/python bench/agent_threads.py [rounds] [--server PATH]
"""

import os
import statistics
import subprocess
import sys
import threading
import time

from velk._velk.agent import Agent
from velk.prompt import Prompt

CALLERS = 100
MODEL_DELAY_MS = 50
ANSWER = "Hello! How can I assist you today?"  # the server's chat completion
SERVER_SECONDS = 600  # the server stops by itself after this long
DEFAULT_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "bench", "bench",
                              "velk_openai_bench_server")


class BenchServer:
    """The native loopback server as a process of its own, answering after the model delay."""

    def __init__(self, path):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is not built: see this script's docstring")
        self.process = subprocess.Popen([path, str(SERVER_SECONDS), str(MODEL_DELAY_MS)], stdout=subprocess.PIPE,
                                        text=True)
        self.origin = f"http://127.0.0.1:{int(self.process.stdout.readline())}"

    def cpu_seconds(self):
        """The CPU time of the server's threads, to the nanosecond (the first field of schedstat)."""
        tasks = f"/proc/{self.process.pid}/task"
        total = 0
        for task in os.listdir(tasks):
            with open(f"{tasks}/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        return total / 1e9

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def process_threads():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("Threads:"):
                return int(line.split()[1])
    raise RuntimeError("no Threads line in /proc/self/status")


def new_agent(server):
    return Agent(prompt=Prompt.openai_chat("gpt-4o", system="Be brief."),
                 provider_base_url=server.origin + "/v1", provider_api_key="sk-loop")


def one_run_wall(server):
    agent = new_agent(server)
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


def concurrent_runs(server):
    agents = [new_agent(server) for _ in range(CALLERS)]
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
    server_cpu_before, own_cpu_before = server.cpu_seconds(), time.process_time()
    ready.wait()
    start = time.perf_counter()
    for thread in threads:
        thread.join(timeout=120)
    wall = time.perf_counter() - start
    server_cpu, own_cpu = server.cpu_seconds() - server_cpu_before, time.process_time() - own_cpu_before
    sampler.stop_event.set()
    sampler.join()
    assert errors == [], errors[:3]
    assert all(not thread.is_alive() for thread in threads), "a run did not finish"
    assert outputs == [ANSWER] * CALLERS, outputs
    return wall, sampler.highest, server_cpu, own_cpu


def main():
    arguments = sys.argv[1:]
    server_path = DEFAULT_SERVER
    if "--server" in arguments:
        at = arguments.index("--server")
        server_path = arguments[at + 1]
        del arguments[at:at + 2]
    rounds = int(arguments[0]) if arguments else 5
    server = BenchServer(server_path)
    try:
        before_runtime = process_threads()
        one_run_wall(server)  # starts the runtime
        after_one_run = process_threads()
        singles, walls, ratios, highest, server_cpus, own_cpus = [], [], [], 0, [], []
        for _ in range(rounds):
            single = statistics.median(one_run_wall(server) for _ in range(5))
            wall, round_highest, server_cpu, own_cpu = concurrent_runs(server)
            singles.append(single)
            walls.append(wall)
            ratios.append(wall / single)
            highest = max(highest, round_highest)
            server_cpus.append(server_cpu)
            own_cpus.append(own_cpu)
    finally:
        server.stop()
    bound = after_one_run + CALLERS + 1
    print(f"{CALLERS} runs from {CALLERS} threads, median of {rounds} rounds: all finished in "
          f"{statistics.median(walls) * 1000:.1f} ms, one run {statistics.median(singles) * 1000:.1f} ms; "
          f"{statistics.median(ratios):.2f}x one run's wall time (rounds: "
          f"{', '.join(f'{ratio:.2f}' for ratio in ratios)}); threads: {before_runtime} before the runtime, "
          f"{after_one_run} after one run ({after_one_run - before_runtime} started by the runtime), "
          f"highest {highest} during the runs against the bound {bound} "
          f"({after_one_run} + {CALLERS} callers + 1 sampler); {len(os.sched_getaffinity(0))} usable cores, "
          f"load average {os.getloadavg()[0]:.1f}; the server process used {statistics.median(server_cpus) * 1000:.1f} ms "
          f"of CPU serving the {CALLERS} runs, this process {statistics.median(own_cpus) * 1000:.0f} ms "
          f"(all threads, the runs and the sampler)")


if __name__ == "__main__":
    main()
