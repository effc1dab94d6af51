"""Agents: `Agent`, its run results and the values it takes.

The classes live in the native submodule `velk._velk.agent`; this module re-exports them under the
names that module lists.
"""

from velk._velk import agent as _native

__all__ = list(_native.__all__)
globals().update({name: getattr(_native, name) for name in __all__})
