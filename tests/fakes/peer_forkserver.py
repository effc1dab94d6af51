"""Starts loopback peers (fake_server.py) by forking a process that has
already imported what they serve with: the provider SDKs' types alone take
seconds of CPU to import, which every peer paid again as a process started
afresh. One fork server serves the peers of one test process (see
fake_peer.py); it ends when that process closes its end of the control socket.

A request is one message on the control socket: a JSON object with the
peer's command-line arguments, environment and working directory, carrying
three descriptors: the peer's standard input and output and the write end of
a pipe on which the peer writes its exit code as it ends. The answer is
`{"pid": ...}`. Each peer is a process of its own, reaped by the system."""

import atexit
import json
import os
import signal
import socket
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dialects  # noqa: E402
import fake_server  # noqa: E402

# The dialects whose imports cost most, loaded before any fork. A dialect
# whose import starts threads (pyarrow's pools) is left to the peer that
# serves it: a forked process keeps only the thread that forked.
PRELOADED_DIALECTS = "model_providers+model_gateway"


def preload():
    import hypercorn.asyncio  # noqa: F401
    import hypercorn.config  # noqa: F401
    import trustme  # noqa: F401

    dialects.load(PRELOADED_DIALECTS)


def run_peer(request, stdin_fd, stdout_fd, status_fd, control):
    """The forked peer: never returns."""
    control.close()
    signal.signal(signal.SIGCHLD, signal.SIG_DFL)
    os.dup2(stdin_fd, 0)
    os.dup2(stdout_fd, 1)
    os.close(stdin_fd)
    os.close(stdout_fd)
    sys.stdin = open(0, closefd=False)
    sys.stdout = open(1, "w", closefd=False)
    os.environ.clear()
    os.environ.update(request["environment"])
    os.chdir(request["directory"])
    sys.argv = [fake_server.__file__, *request["arguments"]]
    code = 0
    try:
        fake_server.run()
    except SystemExit as exit_request:
        code = exit_request.code if isinstance(exit_request.code, int) else 1
    except BaseException:
        traceback.print_exc()
        code = 1
    try:
        sys.stdout.flush()
    except OSError:
        pass
    atexit._run_exitfuncs()
    os.write(status_fd, str(code).encode())
    os._exit(code)


def serve(control):
    signal.signal(signal.SIGCHLD, signal.SIG_IGN)
    while True:
        message, descriptors, _, _ = socket.recv_fds(control, 1 << 20, 3)
        if not message:
            return
        pid = os.fork()
        if pid == 0:
            run_peer(json.loads(message), *descriptors, control)
        for descriptor in descriptors:
            os.close(descriptor)
        control.send(json.dumps({"pid": pid}).encode())


if __name__ == "__main__":
    preload()
    serve(socket.socket(fileno=int(sys.argv[1])))
