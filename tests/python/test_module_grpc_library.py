"""The module opens its gRPC library, and with it gRPC++ and protobuf, on the first
gRPC call, not at import: each check runs in an interpreter of its own and reads
what that process has mapped."""

import importlib.util
import json
import os
import pathlib
import subprocess
import sys

import velk
from client_support import API_KEY
from gandrel_support import bare_environment, ingest_peer, platform, received_rows  # noqa: F401

GRPC_LIBRARY = "libvelk_grpc.so.0"

PRELUDE = """
import json, pathlib, sys
def mapped():
    maps = pathlib.Path('/proc/self/maps').read_text()
    return {name: name in maps for name in ('libgrpc', 'libprotobuf', 'libvelk_grpc')}
"""

IMPORT_THEN_WRITE = PRELUDE + """
import velk, velk._velk.gandrel, velk._velk.observe, velk._velk.state
from velk._velk.gandrel import Gandrel, TableConfig
from velk.client import VelkClient
print(json.dumps(mapped()))
client = VelkClient(server_url=sys.argv[1], credential=sys.argv[2], grpc_url=sys.argv[3])
schema = {"type": "object", "properties": {"step": {"type": "integer"}}}
handle = Gandrel(TableConfig.from_json_schema("ops.events", json.dumps(schema)), client=client)
handle.insert(json.dumps({"step": 7}))
handle.flush()
print(json.dumps(mapped()))
"""

CONNECT_BEFORE_AND_AFTER_THE_LIBRARY_COMES = PRELUDE + """
import os
import velk
from velk._velk.gandrel import Gandrel
from velk.client import VelkClient
client = VelkClient(server_url=sys.argv[1], credential=sys.argv[2], grpc_url=sys.argv[3])
try:
    Gandrel.connect(client=client)
except velk.VelkError as error:
    print(json.dumps({"code": error.code, "message": error.message, "details": error.details}))
print(json.dumps(mapped()))
os.symlink(sys.argv[4], sys.argv[5])
Gandrel.connect(client=client).shutdown()
print(json.dumps(mapped()))
"""


def _run(code, *args, path=None):
    environment = dict(os.environ)
    if path is not None:
        environment["PYTHONPATH"] = str(path)
    done = subprocess.run([sys.executable, "-c", code, *args], capture_output=True, text=True, timeout=60,
                          env=environment)
    assert done.returncode == 0, done.stderr
    return [json.loads(line) for line in done.stdout.splitlines()]


def test_importing_maps_no_grpc_and_the_first_write_opens_it(bare_environment, platform, ingest_peer):  # noqa: F811
    at_import, after_write = _run(IMPORT_THEN_WRITE, platform.origin, API_KEY, ingest_peer.origin)
    assert at_import == {"libgrpc": False, "libprotobuf": False, "libvelk_grpc": False}
    assert after_write == {"libgrpc": True, "libprotobuf": True, "libvelk_grpc": True}
    assert [row["step"] for row in received_rows(ingest_peer)] == [7]


def test_the_library_sits_beside_the_module_and_is_no_python_module():
    assert (pathlib.Path(velk.__file__).parent / GRPC_LIBRARY).is_file()
    assert importlib.util.find_spec("velk." + GRPC_LIBRARY.split(".")[0]) is None


def test_a_missing_library_is_a_transport_error_and_the_next_connection_tries_again(
        bare_environment, platform, ingest_peer, tmp_path):  # noqa: F811
    # The installed package, every file but the gRPC library linked into a
    # folder of its own: the module looks for the library beside itself.
    installed = pathlib.Path(velk.__file__).parent
    copy = tmp_path / "site" / "velk"
    copy.mkdir(parents=True)
    for entry in installed.iterdir():
        if entry.name != GRPC_LIBRARY:
            (copy / entry.name).symlink_to(entry)
    error, before, after = _run(CONNECT_BEFORE_AND_AFTER_THE_LIBRARY_COMES, platform.origin, API_KEY,
                                ingest_peer.origin, str(installed / GRPC_LIBRARY), str(copy / GRPC_LIBRARY),
                                path=copy.parent)
    reason = f"$ORIGIN/{GRPC_LIBRARY}: cannot open shared object file: No such file or directory"
    assert error == {
        "code": "VELK_CLIENT_503_TRANSPORT_DOWN",
        "message": f"transport unavailable (grpc): the gRPC library {GRPC_LIBRARY} could not be loaded: {reason}",
        "details": {"transport": "grpc"},
    }
    assert before == {"libgrpc": False, "libprotobuf": False, "libvelk_grpc": False}
    assert after == {"libgrpc": True, "libprotobuf": True, "libvelk_grpc": True}
