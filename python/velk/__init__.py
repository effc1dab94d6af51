"""velk: register, version and serve cards describing AI assets."""

from velk import _velk  # noqa: F401  (the native core; importing it registers every submodule)
