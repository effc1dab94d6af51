"""Runs over a hydrated state: `Run`, a card-scoped view of one local
invocation, and `Observe`, its emit surface for drift and eval observations.

The classes are registered in the native submodule `velk._velk.observe`.
"""

from velk._velk.observe import Observe, Run

__all__ = ["Run", "Observe"]
