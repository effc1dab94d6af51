"""Agents: `Agent`, its run results and the values it takes.

The classes live in the native submodule `velk._velk.agent`; this module re-exports them under the
names that module lists.
"""

from velk._velk import agent as _native
from velk._velk.agent import *  # noqa: F403

__all__: list[str] = []
__all__ += _native.__all__
