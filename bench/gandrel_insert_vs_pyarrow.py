"""Row ingestion from Python: `Gandrel.insert` into the loopback ingest peer, against the same rows
built into a `pyarrow.Table` with `Table.from_pylist` and written as one Arrow IPC stream by pyarrow.

Rows: ROWS rows of 10 columns (an integer, two floats, a boolean, four texts, and two open JSON columns
holding a small object and a small list). Both contenders start from the same Python dicts.

velk: one `json.dumps` and one `insert` per row into a bound table, then `flush` (every row acknowledged
by the peer over gRPC). The peer is bench/gandrel_ingest_sink.py in plain text on loopback, which only
counts what it receives (the rows it counted are checked against the rows sent); the connection is made
before the clock starts.
pyarrow: `pa.Table.from_pylist(rows, schema)` (the two open columns as JSON text, pyarrow having no
Variant) and `pa.ipc.new_stream` into an in-memory buffer.

Printed: rows per second of each, the ratio velk/pyarrow, and the process's peak RSS after each part;
then the rows per second of the `json.dumps` loop alone, which bounds the ratio velk can reach.
Run: /path/to/.venv/bin/python bench/gandrel_insert_vs_pyarrow.py [rows]
(velk installed in that venv by `make python`).
"""

import json
import os
import resource
import subprocess
import sys
import time

import pyarrow as pa

from velk.client import VelkClient
from velk.gandrel import Gandrel, TableConfig

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAKES = os.path.join(ROOT, "tests", "fakes")
ROWS = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000

SCHEMA = {"type": "object", "properties": {
    "step": {"type": "integer"}, "loss": {"type": "number"}, "lr": {"type": "number"},
    "ok": {"type": "boolean"}, "model": {"type": "string"}, "split": {"type": "string"},
    "host": {"type": "string"}, "note": {"type": "string"}, "attrs": {}, "tags": {}}}


def make_rows(count):
    return [{"step": i, "loss": 1.0 / (i + 1), "lr": 3e-4, "ok": i % 7 != 0, "model": "velk-small",
             "split": "train" if i % 10 else "eval", "host": f"node-{i % 16}", "note": f"row {i}",
             "attrs": {"epoch": i // 1000, "phase": "warm" if i < 500 else "main"}, "tags": [i % 3, "t"]}
            for i in range(count)]


def peak_rss_mib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def start_peer(command):
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    return process, json.loads(process.stdout.readline())["port"]


def run_velk(rows):
    ingest, ingest_port = start_peer([sys.executable, os.path.join(ROOT, "bench", "gandrel_ingest_sink.py")])
    platform, platform_port = start_peer([sys.executable, os.path.join(FAKES, "fake_server.py"), "--dialect",
                                          "platform_auth", "--plain", "--max-lifetime", "900"])
    try:
        client = VelkClient(server_url=f"http://127.0.0.1:{platform_port}", credential="velk_ak_bench",
                            grpc_url=f"http://127.0.0.1:{ingest_port}")
        table = TableConfig.from_json_schema("bench.rows", json.dumps(SCHEMA))
        handle = Gandrel.connect(table, client=client)
        dumps, insert = json.dumps, handle.insert
        started = time.perf_counter()
        for row in rows:
            insert(dumps(row))
        handle.flush()
        elapsed = time.perf_counter() - started
        handle.shutdown()
        ingest.stdin.write("totals\n")
        ingest.stdin.flush()
        totals = json.loads(ingest.stdout.readline())
        assert totals["rows"] == len(rows), totals
        print(f"peer received {totals['rows']} rows in {totals['batches']} batches, {totals['bytes']:,} bytes")
        return elapsed
    finally:
        for process in (ingest, platform):
            process.stdin.close()
            process.wait(timeout=30)


def run_pyarrow(rows):
    schema = pa.schema([("step", pa.int64()), ("loss", pa.float64()), ("lr", pa.float64()), ("ok", pa.bool_()),
                        ("model", pa.string()), ("split", pa.string()), ("host", pa.string()),
                        ("note", pa.string()), ("attrs", pa.string()), ("tags", pa.string())])
    started = time.perf_counter()
    converted = [dict(row, attrs=json.dumps(row["attrs"]), tags=json.dumps(row["tags"])) for row in rows]
    table = pa.Table.from_pylist(converted, schema)
    sink = pa.BufferOutputStream()
    with pa.ipc.new_stream(sink, schema) as writer:
        writer.write_table(table)
    sink.getvalue()
    return time.perf_counter() - started


def run_dumps_floor(rows):
    dumps = json.dumps
    started = time.perf_counter()
    for row in rows:
        dumps(row)
    return time.perf_counter() - started


def main():
    rows = make_rows(ROWS)
    print(f"{ROWS} rows of 10 columns (2 open JSON); peak RSS with the rows built: {peak_rss_mib():.0f} MiB")
    velk_seconds = run_velk(rows)
    print(f"velk Gandrel.insert + flush: {ROWS / velk_seconds:,.0f} rows/s ({velk_seconds:.2f} s), "
          f"peak RSS {peak_rss_mib():.0f} MiB")
    arrow_seconds = run_pyarrow(rows)
    print(f"pyarrow from_pylist + IPC:   {ROWS / arrow_seconds:,.0f} rows/s ({arrow_seconds:.2f} s), "
          f"peak RSS {peak_rss_mib():.0f} MiB")
    print(f"ratio velk/pyarrow (rows per second): {arrow_seconds / velk_seconds:.2f}")
    dumps_seconds = run_dumps_floor(rows)
    print(f"json.dumps alone: {ROWS / dumps_seconds:,.0f} rows/s, a ratio of at most {arrow_seconds / dumps_seconds:.2f}")


if __name__ == "__main__":
    main()
