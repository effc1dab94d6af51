"""velk: register, version and serve cards describing AI assets.

The exception classes are the native core's; `velk.config` is its configuration module.
"""

from velk import _velk  # noqa: F401  (the native core; importing it registers every submodule)
from velk._velk import AgentError, SessionError, ToolError, VelkError, build_velk_error, config

__all__ = ["VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error", "config"]


def __getattr__(name: str) -> str:
    # `__version__` is the installed distribution's version, read on first
    # use so that importing velk does not import the metadata machinery.
    if name == "__version__":
        from importlib.metadata import version

        return version("velk")
    raise AttributeError(f"module 'velk' has no attribute {name!r}")
