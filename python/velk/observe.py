"""Runs over a hydrated state: `Run`, a card-scoped view of one local
invocation, `Observe`, its emit surface for drift and eval observations and
direct verification, and `Judgment`, the result of a direct verification.

`record` writes one telemetry observation into a gandrel table.

The function and the classes are registered in the native submodule `velk._velk.observe`;
this module re-exports every name that module lists, in its order.
"""

from velk._velk.observe import Judgment, Observe, Run, record

__all__ = ["record", "Run", "Observe", "Judgment"]
