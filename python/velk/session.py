"""Session memory of agents: `Role` and `SessionTurn`, the turns a session store keeps.

The classes are registered in the native submodule `velk._velk.agent`.
"""

from velk._velk.agent import Role, SessionTurn

__all__ = ["Role", "SessionTurn"]
