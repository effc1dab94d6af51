"""1,000 authenticated platform GETs from Python: a `VelkClient` sending them through the test-only boundary
probe's `platform_request` against `httpx` and a plain libcurl loop (`pycurl`), one thread each, in one run.

The peer is `velk_openai_bench_server` (bench/openai_bench_server.cpp), a native loopback HTTP/1.1
server started as a process of its own that answers every request from memory with one JSON reply,
so the clients' own costs dominate. Build it first:

    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELK_BUILD_BENCH=ON -DVELK_BUILD_TESTS=OFF
    cmake --build build/bench --target velk_openai_bench_server

The probe (`_velk_boundary_probe`) is built with the native tests (`make build`, into
build/native/tests/python_boundary_probe); VELK_BOUNDARY_PROBE_DIR names another directory holding it.

Each client sends the same GET (the access-token header, a new request id, JSON accepted) over one
kept-alive connection and decodes the JSON reply into Python values. `VelkClient` holds a ready
bearer credential, so no token request is made. Every client first sends 100 GETs that are not
timed; then each round times 1,000 GETs of each client in turn, and the figures are the medians
over the rounds. Reported: the seconds of each client, httpx / VelkClient (the target: at least
5) and VelkClient / libcurl (the target: at most 1.5).

Run: /path/to/.venv/bin/python bench/platform_get_vs_httpx.py [rounds] [--server PATH]
(`pycurl` comes from PyPI: `pip install pycurl`, or the `bench` extra.)
"""

import glob
import importlib
import io
import json
import os
import statistics
import subprocess
import sys
import time
import uuid

import httpx
import pycurl

GETS = 1_000
WARM_UP = 100
TOKEN = "bench-access-token"
PATH = "/v1/platform/bench"
SERVER_SECONDS = 600  # the server stops by itself after this long
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DEFAULT_SERVER = os.path.join(ROOT, "build", "bench", "bench", "velk_openai_bench_server")
PROBE_DIR = os.environ.get("VELK_BOUNDARY_PROBE_DIR",
                           os.path.join(ROOT, "build", "native", "tests", "python_boundary_probe"))


def load_probe():
    """The test-only boundary probe, whose `platform_request` sends one platform request as a client."""
    if not glob.glob(os.path.join(PROBE_DIR, "_velk_boundary_probe.*so")):
        sys.exit(f"_velk_boundary_probe is not built in {PROBE_DIR}: see this script's docstring")
    sys.path.insert(0, PROBE_DIR)
    try:
        return importlib.import_module("_velk_boundary_probe")
    finally:
        sys.path.remove(PROBE_DIR)


class BenchServer:
    """The native loopback server as a process of its own."""

    def __init__(self, path):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is not built: see this script's docstring")
        self.process = subprocess.Popen([path, str(SERVER_SECONDS)], stdout=subprocess.PIPE, text=True)
        self.origin = f"http://127.0.0.1:{int(self.process.stdout.readline())}"

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def velk_gets(origin):
    probe = load_probe()
    client = probe.VelkClient(server_url=origin, credential=TOKEN)

    def run(count):
        for _ in range(count):
            if not probe.platform_request(client, "GET", PATH):
                raise RuntimeError("VelkClient: an empty reply")

    return run, lambda: None


def httpx_gets(origin):
    client = httpx.Client(base_url=origin)
    headers = {"x-velk-access-token": f"Bearer {TOKEN}", "accept": "application/json"}

    def run(count):
        for _ in range(count):
            reply = client.get(PATH, headers={**headers, "velk-request-id": str(uuid.uuid4())})
            reply.raise_for_status()
            if not reply.json():
                raise RuntimeError("httpx: an empty reply")

    return run, client.close


def libcurl_gets(origin):
    easy = pycurl.Curl()
    easy.setopt(pycurl.URL, origin + PATH)
    body = io.BytesIO()
    easy.setopt(pycurl.WRITEFUNCTION, body.write)

    def run(count):
        for _ in range(count):
            body.seek(0)
            body.truncate()
            easy.setopt(pycurl.HTTPHEADER, [f"x-velk-access-token: Bearer {TOKEN}", "accept: application/json",
                                            f"velk-request-id: {uuid.uuid4()}"])
            easy.perform()
            if easy.getinfo(pycurl.RESPONSE_CODE) != 200 or not json.loads(body.getvalue()):
                raise RuntimeError("libcurl: a failed GET")

    return run, easy.close


def timed(run):
    start = time.perf_counter()
    run(GETS)
    return time.perf_counter() - start


def main():
    arguments = sys.argv[1:]
    server_path = DEFAULT_SERVER
    if "--server" in arguments:
        index = arguments.index("--server")
        server_path = arguments[index + 1]
        del arguments[index:index + 2]
    rounds = int(arguments[0]) if arguments else 5
    server = BenchServer(server_path)
    try:
        clients = {"velk": velk_gets(server.origin), "httpx": httpx_gets(server.origin),
                   "libcurl": libcurl_gets(server.origin)}
        for run, _ in clients.values():
            run(WARM_UP)
        seconds = {name: [] for name in clients}
        for _ in range(rounds):
            for name, (run, _) in clients.items():
                seconds[name].append(timed(run))
        for _, close in clients.values():
            close()
    finally:
        server.stop()
    median = {name: statistics.median(values) for name, values in seconds.items()}
    for name, value in median.items():
        print(f"{name:8} {GETS} GETs: {value * 1000:8.1f} ms ({value / GETS * 1e6:6.1f} us a GET)")
    print(f"httpx / VelkClient:   {median['httpx'] / median['velk']:.2f} (target at least 5)")
    print(f"VelkClient / libcurl: {median['velk'] / median['libcurl']:.2f} (target at most 1.5)")


if __name__ == "__main__":
    main()
