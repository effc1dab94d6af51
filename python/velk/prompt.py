"""Prompts for model providers: `Prompt`, `MediaRef`, `ResponseFormat` and the classes they hand out,
`PromptReference`, an agent's prompt slot, and the Prompt card classes `PromptCard` and `PromptCardMetadata`.

The prompt classes live in the native submodule `velk._velk.prompt`; this module re-exports them under the
names that module lists, followed by the card classes of `velk._velk.cards.prompt`.
"""

from velk._velk import prompt as _native
from velk._velk.cards.prompt import PromptCard, PromptCardMetadata, PromptReference
from velk._velk.prompt import *  # noqa: F403

__all__: list[str] = []
__all__ += _native.__all__
__all__ += ["PromptReference", "PromptCard", "PromptCardMetadata"]
