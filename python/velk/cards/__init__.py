"""Cards: `CardRef`, `CardKind` and `AgentCard`, the card registry `Cards` with its typed views, their arguments
and results, from the native submodule `velk._velk.cards`; this module re-exports every name that module lists, in
its order.

The card kinds' homes are `velk.cards.agent`, `velk.data`, `velk.model` and `velk.prompt`; `velk.cards.data`,
`velk.cards.model` and `velk.cards.prompt` are aliases of the last three.
"""

from velk._velk.cards import (
    AgentCard, CardKind, CardList, CardRef, CardSummary, Cards, DataCardRegistry, DataLoadArgs, DataSaveArgs,
    HydrationSummary, ModelCardRegistry, ModelLoadArgs, ModelSaveArgs, PromptCardRegistry, RegistrationOutcome,
    RegistrationReceipt, VersionBump,
)

# The modules of the card kinds, as the native module holds its submodules.
from velk.cards import agent, data, model, prompt

__all__ = [
    "CardRef", "CardKind", "AgentCard", "data", "model", "prompt", "agent", "VersionBump", "DataSaveArgs",
    "ModelSaveArgs", "DataLoadArgs", "ModelLoadArgs", "Cards", "DataCardRegistry", "ModelCardRegistry",
    "PromptCardRegistry", "CardSummary", "CardList", "RegistrationOutcome", "RegistrationReceipt",
    "HydrationSummary",
]
