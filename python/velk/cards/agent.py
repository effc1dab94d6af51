"""Agent cards: `AgentCard`, which `Agent.to_card()` returns; this module is its home.

The class lives in the native submodule `velk._velk.cards.agent`; this module re-exports every name that module
lists, in its order. `velk.cards.AgentCard` is the same class.
"""

from velk._velk.cards.agent import (
    AgentCard, AgentError, SessionError, ToolError, VelkError, build_velk_error,
)

__all__ = [
    "VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error", "AgentCard",
]
