"""velk: register, version and serve cards describing AI assets."""

from velk import _velk  # noqa: F401  (the native core; importing it registers every submodule)


def __getattr__(name):
    # `__version__` is the installed distribution's version, read on first
    # use so that importing velk does not import the metadata machinery.
    if name == "__version__":
        from importlib.metadata import version

        return version("velk")
    raise AttributeError(f"module 'velk' has no attribute {name!r}")
