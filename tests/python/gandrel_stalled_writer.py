"""Writes small batches of rows to eight tables through `record` against an
ingest peer that never answers, until the byte budget drops rows, and prints
how much the process grew meanwhile as JSON. Run by
test_gandrel_backpressure.py in a process of its own, so that the growth is
this writer's alone.

Arguments: platform origin, ingest origin, API key, byte budget."""

import json
import os
import sys
import time

from velk._velk.gandrel import Gandrel
from velk._velk.observe import record
from velk.client import VelkClient

TABLES = [f"ops.t{i}" for i in range(8)]
BATCH = 40
SCHEMA = json.dumps({"type": "object", "properties": {
    "step": {"type": "integer"}, "ok": {"type": "boolean"}, "label": {"type": "string"}, "attrs": {}}})
ROWS = [json.dumps({"step": i, "ok": i % 2 == 0, "label": f"r{i}", "attrs": {"i": i}}) for i in range(BATCH)]
# Rounds dropped in a row that show the budget is full, and a bound on the whole.
SATURATED_ROUNDS = 20
MAX_ROUNDS = 4000


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def main():
    platform_origin, ingest_origin, key, budget = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    client = VelkClient(server_url=platform_origin, credential=key, grpc_url=ingest_origin)
    handle = Gandrel(client=client, client_byte_limit_bytes=budget)
    for table in TABLES:
        record(handle, table, SCHEMA, ROWS[0])
    time.sleep(0.1)
    before = resident_bytes()
    written = saturated = peak = 0
    for _ in range(MAX_ROUNDS):
        dropped = handle.dropped
        for table in TABLES:
            for row in ROWS:
                record(handle, table, SCHEMA, row)
        written += len(TABLES) * BATCH
        # A pause longer than the linger: each table's rows are sealed in
        # batches of this round's rows.
        time.sleep(0.01)
        peak = max(peak, resident_bytes() - before)
        saturated = saturated + 1 if handle.dropped - dropped == len(TABLES) * BATCH else 0
        if saturated == SATURATED_ROUNDS:
            break
    print(json.dumps({"growth": peak, "written": written, "dropped": handle.dropped, "saturated": saturated == SATURATED_ROUNDS}),
          flush=True)
    # The peer never answers: a drain would wait for it.
    os._exit(0)


if __name__ == "__main__":
    main()
