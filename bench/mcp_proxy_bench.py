"""`velk mcp proxy` against a direct MCP client of the same loopback MCP server.

Tool calls: the `mcp` SDK's client calls the `echo` tool of tests/fakes/mcp_server.py
directly over streamable HTTP (carrying the platform's token header itself), and
through `velk mcp proxy` over stdio, in alternating batches; the proxy's cost is the
difference of the mean round trips. Start-up: `velk mcp proxy` spawned with a
ready access token, timed from the spawn to the answer of its first `initialize`,
alternating with a spawn of `true` as the floor of starting a process.

    python bench/mcp_proxy_bench.py [VELK] [CALLS] [ROUNDS]
"""

import json
import os
import pathlib
import select
import statistics
import subprocess
import sys
import tempfile
import time

import anyio
import httpx2
from mcp import Client
from mcp.client.stdio import StdioServerParameters, stdio_client
from mcp.client.streamable_http import streamable_http_client

ROOT = pathlib.Path(__file__).resolve().parents[1]
VELK = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "native" / "src" / "cli" / "velk")
CALLS = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 10
API_KEY = "velk_ak_bench"


def start_platform():
    process = subprocess.Popen([sys.executable, str(ROOT / "tests" / "fakes" / "mcp_server.py")], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True)
    return process, json.loads(process.stdout.readline())["port"]


def environment(home, **variables):
    env = {name: value for name, value in os.environ.items() if not name.startswith("VELK_")}
    env["VELK_CONFIG_HOME"] = home
    env.update(variables)
    return env


def issue_token(origin):
    reply = httpx2.post(origin + "/auth/token", data={
        "client_id": "velk-cli", "grant_type": "urn:ietf:params:oauth:grant-type:token-exchange",
        "subject_token": API_KEY, "subject_token_type": "urn:velk:oauth:token-type:api_key", "audience": "velk"})
    return reply.json()["access_token"]


async def timed_calls(client, count):
    started = time.perf_counter()
    for number in range(count):
        result = await client.call_tool("echo", {"text": str(number)})
        assert result.content[0].text == "echo: " + str(number)
    return time.perf_counter() - started


async def tool_calls(origin, home):
    token = issue_token(origin)
    batch = CALLS // ROUNDS
    direct_times, proxy_times = [], []
    params = StdioServerParameters(command=VELK, args=["mcp", "proxy", "--server", origin],
                                   env=environment(home, VELK_API_KEY=API_KEY))
    async with httpx2.AsyncClient(headers={"x-velk-access-token": "Bearer " + token}) as http:
        async with Client(streamable_http_client(origin + "/mcp", http_client=http)) as direct, \
                Client(stdio_client(params)) as proxied:
            await timed_calls(direct, 20)
            await timed_calls(proxied, 20)
            for _ in range(ROUNDS):
                direct_times.append(await timed_calls(direct, batch) / batch)
                proxy_times.append(await timed_calls(proxied, batch) / batch)
    return direct_times, proxy_times


def initialize_answer_time(origin, home, token):
    request = json.dumps({"jsonrpc": "2.0", "id": 0, "method": "initialize",
                          "params": {"protocolVersion": "2025-11-25", "capabilities": {},
                                     "clientInfo": {"name": "bench", "version": "1"}}}) + "\n"
    started = time.perf_counter()
    process = subprocess.Popen([VELK, "mcp", "proxy", "--server", origin], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, env=environment(home, VELK_ACCESS_TOKEN=token))
    process.stdin.write(request.encode())
    process.stdin.flush()
    select.select([process.stdout], [], [], 10)
    line = process.stdout.readline()
    elapsed = time.perf_counter() - started
    assert json.loads(line)["id"] == 0
    process.stdin.close()
    process.wait(timeout=10)
    return elapsed


def process_floor():
    started = time.perf_counter()
    subprocess.run(["true"], check=True)
    return time.perf_counter() - started


def main():
    platform, port = start_platform()
    origin = f"http://127.0.0.1:{port}"
    try:
        with tempfile.TemporaryDirectory() as home:
            os.chmod(home, 0o700)
            direct, proxied = anyio.run(tool_calls, origin, home)
            token = issue_token(origin)
            starts, floors = [], []
            for _ in range(30):
                starts.append(initialize_answer_time(origin, home, token))
                floors.append(process_floor())
    finally:
        platform.stdin.close()
        platform.wait(timeout=10)
    added = [p - d for d, p in zip(direct, proxied)]
    print(f"tool call round trip, {CALLS} calls each in {ROUNDS} alternating batches:")
    print(f"  direct  {statistics.median(direct) * 1e3:.3f} ms (batches {min(direct) * 1e3:.3f}-{max(direct) * 1e3:.3f})")
    print(f"  proxied {statistics.median(proxied) * 1e3:.3f} ms (batches {min(proxied) * 1e3:.3f}-{max(proxied) * 1e3:.3f})")
    print(f"  added by the proxy: median {statistics.median(added) * 1e3:.3f} ms "
          f"(batches {min(added) * 1e3:.3f} to {max(added) * 1e3:.3f})")
    print(f"start-up to the initialize answer, 30 runs: median {statistics.median(starts) * 1e3:.1f} ms "
          f"(min {min(starts) * 1e3:.1f}, max {max(starts) * 1e3:.1f}); spawning `true`: "
          f"{statistics.median(floors) * 1e3:.1f} ms")


if __name__ == "__main__":
    main()
