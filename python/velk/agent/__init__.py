"""Agents: `Agent`, its run results and the values it takes.

The classes live in the native submodule `velk._velk.agent`; this module re-exports every name that module lists,
in its order.
"""

from velk._velk.agent import (
    Agent, AgentError, AgentRun, CallbackContext, Conversation, ConversationTurn, FinishReason, MockProvider, Role,
    RunConfig, SessionError, SessionTurn, ToolError, VelkError, build_velk_error,
)

__all__ = [
    "VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error", "Agent", "AgentRun",
    "FinishReason", "RunConfig", "Role", "SessionTurn", "CallbackContext", "Conversation", "ConversationTurn",
    "MockProvider",
]
