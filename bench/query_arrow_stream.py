"""Streaming a large query answer into an Arrow IPC file: `velk query --format arrow` against a
pyarrow reader of the same frames.

Both read one answer of the loopback gandrel query peer (tests/fakes, plain HTTP): about
`megabytes` MiB of 4 MiB record batches of four numeric columns in length-prefixed protobuf
frames, closed by the terminal frame.
velk: `velk query --server <peer> --sql "... bulk=<MiB>" --format arrow > file` (the frames
decoded and checked one by one, the batches written to standard output as one IPC stream).
peer: httpx streams the same request; each frame is cut by its varint prefix and parsed with
Python's protobuf runtime, the Arrow IPC messages are read with pyarrow's stream reader and its
batches written to a file with `pyarrow.ipc.new_stream`.
The contenders run alternately in each round; the figures are the minimum and median wall time of
each and the ratio of the medians velk / pyarrow (at most 1.2 aimed at). The written files are
read back by pyarrow and must hold the same rows.
Run: .venv/bin/python bench/query_arrow_stream.py [megabytes] [rounds]
"""

import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time
import uuid

import httpx
import pyarrow as pa

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "fakes"))
from dialects.gandrel_query import MEDIA_TYPE, QueryStreamFrame  # noqa: E402
from fake_peer import FakePeer  # noqa: E402

VELK = os.environ.get("VELK_COMMAND", str(ROOT / "build" / "native" / "src" / "cli" / "velk"))


def run_velk(origin, sql, path):
    env = {k: v for k, v in os.environ.items() if not k.startswith("VELK_")}
    env.update(VELK_ACCESS_TOKEN="issued-bench", VELK_CONFIG_HOME=tempfile.mkdtemp())
    with open(path, "wb") as out:
        started = time.perf_counter()
        subprocess.run([VELK, "query", "--server", origin, "--sql", sql, "--format", "arrow"], stdout=out,
                       stderr=subprocess.DEVNULL, env=env, check=True)
        return time.perf_counter() - started


def frames(stream):
    """Each frame's payload, cut from the body's pieces by its varint prefix."""
    pending = bytearray()
    for piece in stream:
        pending += piece
        at = 0
        while True:
            length, shift, cursor = 0, 0, at
            while cursor < len(pending):
                byte = pending[cursor]
                cursor += 1
                length |= (byte & 0x7F) << shift
                shift += 7
                if not byte & 0x80:
                    break
            else:
                break
            if cursor + length > len(pending):
                break
            yield bytes(pending[cursor:cursor + length])
            at = cursor + length
        del pending[:at]


def run_pyarrow(origin, sql, path):
    started = time.perf_counter()
    headers = {"x-velk-access-token": "Bearer issued-bench", "velk-request-id": str(uuid.uuid4()),
               "accept": MEDIA_TYPE, "content-type": "application/json"}
    body = json.dumps({"sql": sql, "deadline_ms": None}, separators=(",", ":"))
    with httpx.stream("POST", origin + "/v1/query", headers=headers, content=body, timeout=600) as reply, \
            open(path, "wb") as out:
        writer = None
        for payload in frames(reply.iter_raw(1 << 20)):
            frame = QueryStreamFrame()
            frame.ParseFromString(payload)
            kind = frame.WhichOneof("frame")
            if kind == "schema":
                schema = pa.ipc.read_schema(pa.py_buffer(frame.schema.arrow_ipc_schema))
                writer = pa.ipc.new_stream(out, schema)
            elif kind == "batch":
                writer.write_batch(pa.ipc.read_record_batch(pa.py_buffer(frame.batch.arrow_ipc_batch), schema))
        writer.close()
    return time.perf_counter() - started


def rows_in(path):
    with pa.memory_map(str(path)) as source:
        return pa.ipc.open_stream(source).read_all().num_rows


def main():
    megabytes = int(sys.argv[1]) if len(sys.argv) > 1 else 1024
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    peer = FakePeer(dialect="gandrel_query", plain=True, max_lifetime=3600.0)
    sql = f"SELECT id, x, y, z FROM bench bulk={megabytes}"
    times = {"velk": [], "pyarrow": []}
    try:
        with tempfile.TemporaryDirectory() as folder:
            files = {name: pathlib.Path(folder) / f"{name}.arrows" for name in times}
            for _ in range(rounds):
                times["velk"].append(run_velk(peer.origin, sql, files["velk"]))
                times["pyarrow"].append(run_pyarrow(peer.origin, sql, files["pyarrow"]))
            assert rows_in(files["velk"]) == rows_in(files["pyarrow"]) > 0
            size = files["velk"].stat().st_size
    finally:
        peer.stop()
    for name, values in times.items():
        print(f"{name:8} min {min(values):.3f} s  median {statistics.median(values):.3f} s")
    ratio = statistics.median(times["velk"]) / statistics.median(times["pyarrow"])
    print(f"answer {size / (1 << 20):.0f} MiB, ratio velk / pyarrow {ratio:.2f}")


if __name__ == "__main__":
    main()
