"""What the observation tests share: the observation probe (a test extension
linking the observation layer, loaded in a pytest process of its own because
protobuf's generated code may load only once per process), the plain-text
ingest peer, and an in-memory span exporter."""

import importlib
import json
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
FAKES = ROOT / "tests" / "fakes"
ISOLATED = os.environ.get("VELK_OBSERVE_ISOLATED") == "1"
PROBE_DIR = pathlib.Path(os.environ.get("VELK_OBSERVE_PROBE_DIR",
                                        ROOT / "build" / "native" / "tests" / "python_observe_probe"))

isolated_only = pytest.mark.skipif(not ISOLATED, reason="runs in the process of test_in_a_process_of_its_own")
outside_isolation = pytest.mark.skipif(ISOLATED, reason="the isolated process itself")


def run_isolated(test_file, tmp_path):
    """Runs the tests of `test_file` in a pytest process of its own, with a
    `velk` package holding only `velk.otel`; fails with its output."""
    package = tmp_path / "velk"
    package.mkdir()
    (package / "__init__.py").write_text("")
    (package / "otel.py").symlink_to(ROOT / "python" / "velk" / "otel.py")
    environment = dict(os.environ, VELK_OBSERVE_ISOLATED="1",
                       PYTHONPATH=os.pathsep.join([str(tmp_path), str(pathlib.Path(test_file).parent)]))
    finished = subprocess.run([sys.executable, "-m", "pytest", test_file, "-q", "-p", "no:cacheprovider"],
                              env=environment, capture_output=True, text=True, timeout=300)
    assert finished.returncode == 0, finished.stdout + finished.stderr


@pytest.fixture(scope="module")
def probe():
    if not list(PROBE_DIR.glob("_velk_observe_probe.*so")):
        pytest.fail(f"the test extension _velk_observe_probe is missing from {PROBE_DIR}", pytrace=False)
    sys.path.insert(0, str(PROBE_DIR))
    try:
        return importlib.import_module("_velk_observe_probe")
    finally:
        sys.path.remove(str(PROBE_DIR))


@pytest.fixture(scope="module")
def spans():
    from opentelemetry import trace
    from opentelemetry.sdk.trace import TracerProvider
    from opentelemetry.sdk.trace.export import SimpleSpanProcessor
    from opentelemetry.sdk.trace.export.in_memory_span_exporter import InMemorySpanExporter

    provider = TracerProvider()
    memory = InMemorySpanExporter()
    provider.add_span_processor(SimpleSpanProcessor(memory))
    trace.set_tracer_provider(provider)
    if trace.get_tracer_provider() is not provider:
        pytest.skip("another tracer provider is installed in this process")
    return memory


class IngestPeer:
    """tests/fakes/gandrel_peer.py in plain text on loopback; its records
    hold each batch's rows as pyarrow reads them."""

    def __init__(self):
        self.process = subprocess.Popen([sys.executable, str(FAKES / "gandrel_peer.py"), "--plain"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = json.loads(self.process.stdout.readline())["port"]

    def requests(self):
        self.process.stdin.write(json.dumps({"op": "requests"}) + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())["requests"]

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)
