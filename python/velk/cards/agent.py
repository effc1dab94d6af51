"""Agent cards: `AgentCard`, which `Agent.to_card()` returns.

The class lives in the native submodule `velk._velk.cards.agent`; this module re-exports the names that
module lists.
"""

from velk._velk.cards import agent as _native
from velk._velk.cards.agent import *  # noqa: F403

__all__: list[str] = []
__all__ += _native.__all__
