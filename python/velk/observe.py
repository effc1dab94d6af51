"""Runs over a hydrated state: `Run`, a card-scoped view of one local
invocation, `Observe`, its emit surface for drift and eval observations and
direct verification, and `Judgment`, the result of a direct verification.

The classes are registered in the native submodule `velk._velk.observe`.
"""

from velk._velk.observe import Judgment, Observe, Run

__all__ = ["Run", "Observe", "Judgment"]
