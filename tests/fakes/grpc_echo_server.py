"""A loopback gRPC peer serving tests/net_grpc/echo.proto on an ephemeral port
of 127.0.0.1: over TLS with a certificate authority made at start (issued for
--cert-host), or in plain text with --plain. Takes the arguments of
fake_server.py (and ignores those that do not apply); prints {"port": ...,
"ca_file": ...} (null in plain text); ends when its standard input closes or
its maximum lifetime runs out."""

import argparse
import json
import os
import sys
import threading

from scratch import scratch_folder


def generated_modules():
    from grpc_tools import protoc

    proto_dir = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "net_grpc")
    out_dir = scratch_folder("velk-grpc-")
    result = protoc.main(["protoc", f"-I{proto_dir}", f"--python_out={out_dir}", f"--grpc_python_out={out_dir}",
                          os.path.join(proto_dir, "echo.proto")])
    if result != 0:
        raise RuntimeError("protoc failed")
    sys.path.insert(0, out_dir)
    import echo_pb2
    import echo_pb2_grpc

    return echo_pb2, echo_pb2_grpc


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dialect")
    parser.add_argument("--cert-host")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--max-lifetime", type=float, default=600.0)
    args = parser.parse_args()

    import grpc
    from concurrent import futures

    echo_pb2, echo_pb2_grpc = generated_modules()

    stop = threading.Event()

    class Echo(echo_pb2_grpc.EchoServicer):
        def Say(self, request, context):
            stop.wait(request.delay_ms / 1000)
            return echo_pb2.SayReply(text="echo: " + request.text)

    server = grpc.server(futures.ThreadPoolExecutor(max_workers=4))
    echo_pb2_grpc.add_EchoServicer_to_server(Echo(), server)
    ca_file = None
    if args.plain:
        port = server.add_insecure_port("127.0.0.1:0")
    else:
        from fake_server import make_certificates

        ca_file, key_file = make_certificates(scratch_folder("velk-grpc-tls-"), args.cert_host or "127.0.0.1")
        with open(key_file, "rb") as pem:
            key_and_chain = pem.read()
        credentials = grpc.ssl_server_credentials([(key_and_chain, key_and_chain)])
        port = server.add_secure_port("127.0.0.1:0", credentials)
    server.start()
    print(json.dumps({"port": port, "ca_file": ca_file}), flush=True)

    def watch_input():
        for line in sys.stdin:
            print(json.dumps({"error": "no commands here"}), flush=True)
        stop.set()

    threading.Thread(target=watch_input, daemon=True).start()
    stop.wait(args.max_lifetime)
    stop.set()
    server.stop(grace=0)


if __name__ == "__main__":
    main()
