"""velk: register, version and serve cards describing AI assets."""

from importlib.metadata import version as _distribution_version

from velk import _velk  # noqa: F401  (the native core; importing it registers every submodule)

__version__ = _distribution_version("velk")
