import importlib
import os
import pathlib
import sys

import pytest

BUILD_TESTS = pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests"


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
