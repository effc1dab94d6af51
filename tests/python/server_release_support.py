"""Server releases for `velk server install` and `velk server dev`: a signing
key made with the openssl command line, bundles holding a stand-in
`velk-server`, and their upload to the `release_source` loopback peer."""

import hashlib
import io
import json
import pathlib
import platform
import subprocess
import tarfile
import urllib.request

# The stand-in server: answers `migrate` and `setup`, and when run without
# arguments serves on VELK_SERVER_BIND /readyz, the API-key exchange of
# /auth/token (the key STAND_IN_API_KEY names, when set) and an empty card
# listing behind the token it issued; exits on SIGTERM (unless
# STAND_IN_IGNORE_TERM is set). It notes each run,
# with the variables it was given, in STAND_IN_LOG.
STAND_IN_SERVER = """#!/usr/bin/env python3
import http.server, json, os, signal, sys, urllib.parse
log = os.environ.get("STAND_IN_LOG")
def note(text):
    if log:
        with open(log, "a") as out:
            out.write(text + "\\n")
command = sys.argv[1] if len(sys.argv) > 1 else "serve"
given = {name: os.environ.get(name) for name in ("VELK_SERVER_BIND", "VELK_GRPC_BIND",
         "VELK_GANDREL_MEMORY_LIMIT_BYTES", "VELK_SEALING_KEY_FILE")}
note(json.dumps({"run": [command] + sys.argv[2:], "env": given, "pid": os.getpid()}))
if command == "migrate":
    sys.exit(int(os.environ.get("STAND_IN_MIGRATE_STATUS", "0")))
if command == "setup":
    print(os.environ.get("STAND_IN_SETUP_OUTPUT", ""))
    sys.exit(int(os.environ.get("STAND_IN_SETUP_STATUS", "0")))
if os.environ.get("STAND_IN_EXIT_EARLY"):
    sys.exit(3)
host, _, port = os.environ["VELK_SERVER_BIND"].rpartition(":")
class Server(http.server.BaseHTTPRequestHandler):
    def reply(self, status, value=None):
        body = json.dumps(value).encode() if value is not None else b""
        self.send_response(status)
        self.send_header("content-type", "application/json")
        self.send_header("content-length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        if self.path == "/readyz":
            self.reply(200)
        elif self.path.startswith("/v1/cards?"):
            bearer = self.headers.get("x-velk-access-token")
            if bearer == "Bearer stand-in-token":
                self.reply(200, {"items": [], "next_cursor": None})
            else:
                self.reply(401, {"type": "about:blank", "title": "unauthorized", "status": 401,
                                 "code": "VELK_AUTH_401_UNAUTHENTICATED", "detail": "no token"})
        else:
            self.reply(404)
    def do_POST(self):
        length = int(self.headers.get("content-length", "0"))
        form = dict(urllib.parse.parse_qsl(self.rfile.read(length).decode()))
        expected = os.environ.get("STAND_IN_API_KEY")
        if self.path != "/auth/token":
            self.reply(404)
        elif expected is not None and form.get("subject_token") != expected:
            self.reply(400, {"error": "invalid_grant", "error_description": "unknown api key"})
        else:
            self.reply(200, {"access_token": "stand-in-token", "token_type": "Bearer", "expires_in": 3600,
                             "issued_token_type": "urn:ietf:params:oauth:token-type:access_token"})
    def log_message(self, *args):
        pass
server = http.server.HTTPServer((host.strip("[]"), int(port)), Server)
def stop(signum, frame):
    note(json.dumps({"terminated": os.getpid()}))
    sys.exit(0)
signal.signal(signal.SIGTERM, signal.SIG_IGN if os.environ.get("STAND_IN_IGNORE_TERM") else stop)
server.serve_forever()
"""


def host_target():
    return {"x86_64": "x86_64-unknown-linux-gnu", "aarch64": "aarch64-unknown-linux-gnu"}[platform.machine()]


def bundle_name():
    return f"velk-server-{host_target()}.tar.gz"


def make_signing_key(directory):
    """An Ed25519 key pair: (private key PEM path, public key PEM path)."""
    private = pathlib.Path(directory) / "release-key.pem"
    public = pathlib.Path(directory) / "release-key.pub.pem"
    subprocess.run(["openssl", "genpkey", "-algorithm", "ed25519", "-out", str(private)], check=True)
    subprocess.run(["openssl", "pkey", "-in", str(private), "-pubout", "-out", str(public)], check=True)
    return private, public


def sign(private_key, data, directory):
    """The raw Ed25519 signature of `data`, made by openssl."""
    message = pathlib.Path(directory) / "to-sign"
    message.write_bytes(data)
    signature = pathlib.Path(directory) / "signature"
    subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", str(private_key), "-in", str(message),
                    "-out", str(signature)], check=True)
    return signature.read_bytes()


def bundle(members):
    """A .tar.gz of (name, content) files; content None makes a directory,
    ("symlink", target) a link."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w:gz") as archive:
        for name, content in members:
            info = tarfile.TarInfo(name)
            if content is None:
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                archive.addfile(info)
            elif isinstance(content, tuple):
                info.type = tarfile.SYMTYPE
                info.linkname = content[1]
                archive.addfile(info)
            else:
                data = content.encode() if isinstance(content, str) else content
                info.size = len(data)
                info.mode = 0o755
                archive.addfile(info, io.BytesIO(data))
    return buffer.getvalue()


def server_bundle():
    return bundle([("velk-server", STAND_IN_SERVER)])


def checksums_for(files):
    return "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in files.items()).encode()


def put_file(peer, name, data):
    request = urllib.request.Request(f"{peer.origin}/release-files/{name}", data=data, method="PUT")
    with urllib.request.urlopen(request, timeout=10):
        pass


def publish(peer, releases, files, redirected=()):
    """Serves `files` (name -> bytes) and a listing of `releases`, each a
    (tag, asset names, draft, prerelease) tuple whose assets point at the
    files (through a redirect for the names in `redirected`); gives the
    listing's URL."""
    for name, data in files.items():
        put_file(peer, name, data)
    listing = [{"tag_name": tag, "draft": draft, "prerelease": prerelease, "html_url": "ignored",
                "assets": [{"name": name, "browser_download_url":
                            f"{peer.origin}/release-{'redirect' if name in redirected else 'files'}/{name}"}
                           for name in assets]}
               for tag, assets, draft, prerelease in releases]
    put_file(peer, "releases.json", json.dumps(listing).encode())
    return f"{peer.origin}/release-files/releases.json?per_page=100"


def signed_release_files(private_key, directory, server=None):
    """The bundle, checksums.txt and its signature of one good release."""
    data = server if server is not None else server_bundle()
    checksums = checksums_for({bundle_name(): data})
    return {bundle_name(): data, "checksums.txt": checksums,
            "checksums.txt.sig": sign(private_key, checksums, directory)}
