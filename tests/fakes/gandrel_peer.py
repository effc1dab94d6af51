"""A loopback stand-in for gandrel's ingest service: a grpcio server of
/velk.v1.GandrelIngestService/InsertBatch (proto/velk/v1/gandrel_ingest.proto)
on an ephemeral port of 127.0.0.1, over TLS with a certificate authority made
at start (issued for --cert-host), or in plain text with --plain. Takes the
arguments of fake_server.py (and ignores those that do not apply); prints
{"port": ..., "ca_file": ...} (null in plain text), then answers the commands
of fake_server.py on standard input ("script" with the route "InsertBatch",
"requests", "reset"); ends when its standard input closes or its maximum
lifetime runs out.

Each call takes the next scripted reply; with none left it acknowledges the
batch. A reply is an object with any of:
  "delay": seconds to wait before answering (a stall);
  "status": a gRPC status name (e.g. "UNAVAILABLE") to fail the call with,
    with "message", and trailers: "velk_error" (a JSON value sent as the
    velk-error-bin trailer), "velk_error_text" (that text sent as it is),
    "details" (a list of google.rpc.Status details: {"type_url", "reason",
    "domain", "metadata"} packs an ErrorInfo, {"type_url", "value_hex"} raw
    bytes) or "status_details_hex" (the whole trailer's bytes);
  "ack_batch_id_hex": acknowledge with this id instead of the sent one;
  "reply_hex": the reply message's bytes as they are.
A batch id acknowledged before is acknowledged again without keeping its
rows twice. Each call is recorded: its metadata, table, batch id and links
(hex), the rows of its Arrow IPC stream as pyarrow reads them, and whether
it was a repeat of an acknowledged batch."""

import argparse
import json
import os
import sys
import threading

from scratch import scratch_folder

PROTO_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "proto")


def generated_modules():
    import grpc_tools
    from grpc_tools import protoc

    out_dir = scratch_folder("velk-gandrel-")
    well_known = os.path.join(os.path.dirname(grpc_tools.__file__), "_proto")
    # The service's file from its own folder, so that its module stands at the
    # top and no package named velk is needed.
    service_dir = os.path.join(PROTO_DIR, "velk", "v1")
    runs = [
        [f"-I{service_dir}", os.path.join(service_dir, "gandrel_ingest.proto")],
        [f"-I{PROTO_DIR}", f"-I{well_known}", os.path.join(PROTO_DIR, "google", "rpc", "status.proto"),
         os.path.join(PROTO_DIR, "google", "rpc", "error_details.proto")],
    ]
    for run in runs:
        if protoc.main(["protoc", f"--python_out={out_dir}"] + run) != 0:
            raise RuntimeError("protoc failed")
    sys.path.insert(0, out_dir)
    import gandrel_ingest_pb2
    from google.rpc import error_details_pb2, status_pb2

    return gandrel_ingest_pb2, status_pb2, error_details_pb2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dialect")
    parser.add_argument("--cert-host")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--max-lifetime", type=float, default=600.0)
    args = parser.parse_args()

    import grpc
    import pyarrow as pa
    from concurrent import futures
    from google.protobuf import any_pb2

    ingest_pb2, status_pb2, error_details_pb2 = generated_modules()

    stop = threading.Event()
    lock = threading.Lock()
    scripts = []
    records = []
    acknowledged = set()

    def rows_of(arrow_ipc):
        try:
            return pa.ipc.open_stream(arrow_ipc).read_all().to_pylist(), None
        except Exception as error:  # the record says why the stream did not read
            return None, str(error)

    def status_details(reply):
        if "status_details_hex" in reply:
            return bytes.fromhex(reply["status_details_hex"])
        status = status_pb2.Status(code=grpc.StatusCode[reply["status"]].value[0], message=reply.get("message", ""))
        for detail in reply["details"]:
            if "value_hex" in detail:
                value = bytes.fromhex(detail["value_hex"])
            else:
                value = error_details_pb2.ErrorInfo(reason=detail.get("reason", ""), domain=detail.get("domain", ""),
                                                    metadata=detail.get("metadata", {})).SerializeToString()
            status.details.append(any_pb2.Any(type_url=detail["type_url"], value=value))
        return status.SerializeToString()

    def fail(reply, context):
        trailers = []
        if "velk_error" in reply:
            trailers.append(("velk-error-bin", json.dumps(reply["velk_error"]).encode()))
        if "velk_error_text" in reply:
            trailers.append(("velk-error-bin", reply["velk_error_text"].encode()))
        if "details" in reply or "status_details_hex" in reply:
            trailers.append(("grpc-status-details-bin", status_details(reply)))
        context.set_trailing_metadata(tuple(trailers))
        context.abort(grpc.StatusCode[reply["status"]], reply.get("message", ""))

    def insert_batch(request_bytes, context):
        request = ingest_pb2.InsertBatchRequest.FromString(request_bytes)
        batch_id = request.velk_batch_id.hex()
        rows, arrow_error = rows_of(request.arrow_ipc)
        record = {
            "metadata": [[key, value if isinstance(value, str) else value.hex()]
                         for key, value in context.invocation_metadata()],
            "table": request.table,
            "batch_id": batch_id,
            "links": [{"trace_id": link.trace_id.hex(), "span_id": link.span_id.hex(), "flags": link.flags,
                       "trace_state": link.trace_state} for link in request.links],
            "rows": rows,
            "arrow_error": arrow_error,
            "request_hex": request_bytes.hex(),
        }
        with lock:
            reply = scripts.pop(0) if scripts else {}
            record["repeat"] = batch_id in acknowledged
            records.append(record)
        stop.wait(reply.get("delay", 0))
        if "status" in reply:
            fail(reply, context)
        if "reply_hex" in reply:
            return bytes.fromhex(reply["reply_hex"])
        answered_id = bytes.fromhex(reply.get("ack_batch_id_hex", batch_id))
        with lock:
            acknowledged.add(answered_id.hex())
        return ingest_pb2.InsertBatchResponse(velk_batch_id=answered_id).SerializeToString()

    # The reply goes out as bytes, so a reply the client must refuse can be sent too.
    handler = grpc.method_handlers_generic_handler("velk.v1.GandrelIngestService", {
        "InsertBatch": grpc.unary_unary_rpc_method_handler(insert_batch, request_deserializer=None,
                                                           response_serializer=None),
    })
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=8))
    server.add_generic_rpc_handlers((handler,))
    ca_file = None
    if args.plain:
        port = server.add_insecure_port("127.0.0.1:0")
    else:
        from fake_server import make_certificates

        ca_file, key_file = make_certificates(scratch_folder("velk-gandrel-tls-"), args.cert_host or "127.0.0.1")
        with open(key_file, "rb") as pem:
            key_and_chain = pem.read()
        port = server.add_secure_port("127.0.0.1:0", grpc.ssl_server_credentials([(key_and_chain, key_and_chain)]))
    server.start()
    print(json.dumps({"port": port, "ca_file": ca_file}), flush=True)

    def answer(command):
        op = command.get("op")
        with lock:
            if op == "script" and command.get("route") == "InsertBatch":
                scripts.extend(command["replies"])
                return {"ok": True}
            if op == "requests":
                return {"requests": list(records)}
            if op == "reset":
                scripts.clear()
                records.clear()
                acknowledged.clear()
                return {"ok": True}
        return {"error": f"unknown command {command!r}"}

    def watch_input():
        for line in sys.stdin:
            print(json.dumps(answer(json.loads(line)), default=str), flush=True)
        stop.set()

    threading.Thread(target=watch_input, daemon=True).start()
    stop.wait(args.max_lifetime)
    stop.set()
    server.stop(grace=0)


if __name__ == "__main__":
    main()
