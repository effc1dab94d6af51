import importlib
import os
import pathlib
import re
import sys

import pytest

BUILD_TESTS = pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests"

# The test modules that import the large ML libraries or the provider SDKs
# at the start of a line (as they load, mostly): about 30 CPU-seconds in each
# process that collects them. `--modules=ml` collects only those and
# `--modules=rest` only the others; scripts/python-tests runs the two side
# by side, so that only the first run's few workers import those libraries.
ML_IMPORTS = re.compile(
    rb"^(?:import|from) (?:torch|pytorch_lightning|transformers|datasets|sklearn|safetensors|xgboost|lightgbm|catboost"
    rb"|openai|anthropic)\b|^\w+ = pytest\.importorskip\(\"(?:openai|anthropic)\"\)",
    re.MULTILINE,
)


def pytest_addoption(parser):
    parser.addoption("--modules", choices=("all", "ml", "rest"), default="all",
                     help="collect every test module, only those importing the ML libraries, or only the others")


def pytest_ignore_collect(collection_path, config):
    modules = config.getoption("--modules")
    if modules == "all" or collection_path.suffix != ".py" or not collection_path.name.startswith("test_"):
        return None
    imports_ml = ML_IMPORTS.search(collection_path.read_bytes()) is not None
    return True if imports_ml != (modules == "ml") else None


def _directory(variable, default):
    configured = os.environ.get(variable)
    return pathlib.Path(configured) if configured else BUILD_TESTS / default


def _load(module, directory, variable):
    """Imports one of the test-only extensions built with the native tests."""
    if not list(directory.glob(module + ".*so")):
        pytest.fail(
            f"the test extension {module} is missing from {directory}: build the native tree with tests on "
            f"(`make build`) or point {variable} at the directory holding it",
            pytrace=False,
        )
    sys.path.insert(0, str(directory))
    try:
        return importlib.import_module(module)
    finally:
        sys.path.remove(str(directory))


@pytest.fixture(scope="session")
def probe_dir():
    """Directory of the test-only extensions that exercise the binding layer and the conversions."""
    return _directory("VELK_BINDING_PROBE_DIR", "python_probe")


@pytest.fixture(scope="session")
def probe(probe_dir):
    return _load("_velk_binding_probe", probe_dir, "VELK_BINDING_PROBE_DIR")


@pytest.fixture(scope="session")
def convert_probe(probe_dir):
    """The conversions, blocking calls and file helpers."""
    return _load("_velk_convert_probe", probe_dir, "VELK_BINDING_PROBE_DIR")


@pytest.fixture(scope="session")
def boundary():
    """The error mapping, utility errors, route reader and interrupt rule."""
    directory = _directory("VELK_BOUNDARY_PROBE_DIR", "python_boundary_probe")
    return _load("_velk_boundary_probe", directory, "VELK_BOUNDARY_PROBE_DIR")


FAKES = pathlib.Path(__file__).resolve().parents[1] / "fakes"


@pytest.fixture
def fake_peer():
    """Starts loopback peers (tests/fakes) for one test: `fake_peer(dialect="echo", ...)`
    gives a running FakePeer; every peer started is stopped when the test ends."""
    sys.path.insert(0, str(FAKES))
    try:
        from fake_peer import FakePeer
    finally:
        sys.path.remove(str(FAKES))
    peers = []

    def start(**options):
        peer = FakePeer(**options)
        peers.append(peer)
        return peer

    yield start
    for peer in peers:
        peer.stop()


@pytest.fixture
def boundary_refusal(boundary):
    """(code, message, details, class name) of the platform error a call raises."""

    def refused(call, *args):
        with pytest.raises(boundary.VelkError) as caught:
            call(*args)
        error = caught.value
        return error.code, error.message, error.details, type(error).__name__

    return refused
