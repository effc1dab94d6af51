import os
import pathlib
import sys

import pytest

PROBE_MODULE = "_velk_binding_probe"


def _probe_dir():
    configured = os.environ.get("VELK_BINDING_PROBE_DIR")
    if configured:
        return pathlib.Path(configured)
    return pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests" / "python_probe"


@pytest.fixture(scope="session")
def probe_dir():
    """Directory of the test-only extension that exercises the binding layer."""
    directory = _probe_dir()
    if not list(directory.glob(PROBE_MODULE + ".*so")):
        pytest.fail(
            f"the binding probe extension {PROBE_MODULE} is missing from {directory}: build the native tree "
            "with tests on (`make build`) or point VELK_BINDING_PROBE_DIR at the directory holding it",
            pytrace=False,
        )
    return directory


@pytest.fixture(scope="session")
def probe(probe_dir):
    sys.path.insert(0, str(probe_dir))
    try:
        import _velk_binding_probe
    finally:
        sys.path.remove(str(probe_dir))
    return _velk_binding_probe
