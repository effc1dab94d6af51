"""Cards: `CardRef`, `CardKind` and `AgentCard`, from the native submodule `velk._velk.cards`.

The card kinds' own modules are `velk.cards.agent`, `velk.data`, `velk.model` and `velk.prompt`.
"""

from velk._velk.cards import AgentCard, CardKind, CardRef

__all__ = ["CardRef", "CardKind", "AgentCard"]
