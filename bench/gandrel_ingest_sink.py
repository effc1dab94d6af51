"""A loopback InsertBatch peer for the ingest benchmark: acknowledges every batch by its id and counts
the bytes and rows it received (the rows from the Arrow IPC stream's record batch lengths, read without
converting them to Python values), in plain text on an ephemeral port of 127.0.0.1. Prints {"port": ...};
each line on standard input is answered with {"batches", "rows", "bytes"}; ends when standard input closes.
The generated message classes come from tests/fakes/gandrel_peer.py."""

import json
import os
import sys
import threading
from concurrent import futures

import grpc
import pyarrow as pa

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "fakes"))
from gandrel_peer import generated_modules  # noqa: E402


def main():
    ingest_pb2, _, _ = generated_modules()
    lock = threading.Lock()
    totals = {"batches": 0, "rows": 0, "bytes": 0}

    def insert_batch(request_bytes, context):
        request = ingest_pb2.InsertBatchRequest.FromString(request_bytes)
        rows = sum(batch.num_rows for batch in pa.ipc.open_stream(request.arrow_ipc))
        with lock:
            totals["batches"] += 1
            totals["rows"] += rows
            totals["bytes"] += len(request.arrow_ipc)
        return ingest_pb2.InsertBatchResponse(velk_batch_id=request.velk_batch_id).SerializeToString()

    handler = grpc.method_handlers_generic_handler("velk.v1.GandrelIngestService", {
        "InsertBatch": grpc.unary_unary_rpc_method_handler(insert_batch, request_deserializer=None,
                                                           response_serializer=None)})
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=4))
    server.add_generic_rpc_handlers((handler,))
    port = server.add_insecure_port("127.0.0.1:0")
    server.start()
    print(json.dumps({"port": port}), flush=True)
    for _ in sys.stdin:
        with lock:
            print(json.dumps(totals), flush=True)
    server.stop(grace=0)


if __name__ == "__main__":
    main()
