"""Cards: `CardRef`, `CardKind` and `AgentCard`, from the native submodule `velk._velk.cards`.

The card kinds' own modules are `velk.cards.agent`, `velk.data`, `velk.model` and `velk.prompt`.
"""

from velk._velk.cards import AgentCard, CardKind, CardRef

# The card registry: the `Cards` handle, its typed views, their results and arguments.
from velk._velk.cards import (
    CardList,
    Cards,
    CardSummary,
    DataCardRegistry,
    DataLoadArgs,
    DataSaveArgs,
    ModelCardRegistry,
    ModelLoadArgs,
    ModelSaveArgs,
    PromptCardRegistry,
    VersionBump,
)

__all__ = ["CardRef", "CardKind", "AgentCard"]
__all__ += ["VersionBump", "DataSaveArgs", "ModelSaveArgs", "DataLoadArgs", "ModelLoadArgs", "Cards",
            "DataCardRegistry", "ModelCardRegistry", "PromptCardRegistry", "CardSummary", "CardList"]

# The results of registration and hydration.
from velk._velk.cards import HydrationSummary, RegistrationOutcome, RegistrationReceipt  # noqa: E402

__all__ += ["RegistrationOutcome", "RegistrationReceipt", "HydrationSummary"]
