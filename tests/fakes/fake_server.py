"""A loopback peer process: see README.md beside this file."""

import argparse
import atexit
import asyncio
import json
import os
import socket
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dialects  # noqa: E402
from scratch import scratch_folder  # noqa: E402
from scripted_app import ScriptedApp  # noqa: E402


def make_certificates(directory, cert_host):
    import trustme

    authority = trustme.CA()
    certificate = authority.issue_cert(cert_host)
    ca_file = os.path.join(directory, "ca.pem")
    key_file = os.path.join(directory, "server.pem")
    authority.cert_pem.write_to_path(ca_file)
    certificate.private_key_and_cert_chain_pem.write_to_path(key_file)
    return ca_file, key_file


async def read_commands(app, stop):
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while True:
        line = await reader.readline()
        if not line:
            break
        command = json.loads(line)
        if command["op"] == "script":
            app.script(command["route"], command["replies"])
            answer = {"ok": True}
        elif command["op"] == "requests":
            answer = {"requests": app.requests}
        elif command["op"] == "reset":
            app.reset()
            answer = {"ok": True}
        else:
            answer = {"error": "unknown op " + command["op"]}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()
    stop.set()


def quiet_about_cancelled_connections(loop, context):
    """Connections still open at shutdown end cancelled; that is no fault."""
    if isinstance(context.get("exception"), asyncio.CancelledError):
        return
    loop.default_exception_handler(context)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dialect", default="echo")
    parser.add_argument("--cert-host", default="127.0.0.1", help="the name the server certificate is issued for")
    parser.add_argument("--plain", action="store_true", help="serve without TLS")
    parser.add_argument("--max-lifetime", type=float, default=600.0)
    args = parser.parse_args()

    from hypercorn.asyncio import serve
    from hypercorn.config import Config

    app = ScriptedApp(dialects.load(args.dialect))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(512)
    listener.set_inheritable(True)
    config = Config()
    config.bind = [f"fd://{listener.fileno()}"]
    config.accesslog = None
    config.errorlog = None
    config.keep_alive_timeout = 60.0
    config.keep_alive_max_requests = 1_000_000
    config.graceful_timeout = 0.5
    workdir = scratch_folder("velk-fake-")
    ca_file = None
    if not args.plain:
        ca_file, key_file = make_certificates(workdir, args.cert_host)
        config.certfile = key_file
        config.keyfile = key_file

    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    loop.set_exception_handler(quiet_about_cancelled_connections)
    loop.call_later(args.max_lifetime, stop.set)
    server = asyncio.ensure_future(serve(app, config, shutdown_trigger=stop.wait))
    commands = asyncio.ensure_future(read_commands(app, stop))
    sys.stdout.write(json.dumps({"port": listener.getsockname()[1], "ca_file": ca_file}) + "\n")
    sys.stdout.flush()
    await stop.wait()
    commands.cancel()
    # A client that keeps a TLS connection open is given the graceful timeout
    # to close it; past that, asyncio would wait 30 s more for the client's
    # answer to the server's close, so what is still open ends with the peer.
    await asyncio.wait({server}, timeout=config.graceful_timeout + 0.5)


def run():
    """Serves until told to stop (main), leaving connections still open
    to end with the process."""
    asyncio.new_event_loop().run_until_complete(main())


if __name__ == "__main__":
    run()
    # Ends without collecting the tasks of connections left open.
    atexit._run_exitfuncs()
    sys.stdout.flush()
    os._exit(0)
