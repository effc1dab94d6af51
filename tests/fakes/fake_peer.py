"""Drives a loopback peer process from Python tests."""

import json
import os
import subprocess
import sys

FAKE_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_server.py")


class FakePeer:
    def __init__(self, dialect="echo", cert_host="127.0.0.1", plain=False, max_lifetime=600.0):
        command = [sys.executable, FAKE_SERVER, "--dialect", dialect, "--cert-host", cert_host,
                   "--max-lifetime", str(max_lifetime)]
        if plain:
            command.append("--plain")
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = json.loads(self.process.stdout.readline())
        self.port = ready["port"]
        self.ca_file = ready["ca_file"]
        self.origin = f"{'http' if plain else 'https'}://127.0.0.1:{self.port}"

    def _command(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def script(self, route, *replies):
        self._command(op="script", route=route, replies=list(replies))

    def requests(self):
        return self._command(op="requests")["requests"]

    def reset(self):
        self._command(op="reset")

    def stop(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
