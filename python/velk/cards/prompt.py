"""Prompt cards: `PromptCard`, `PromptCardMetadata` and `PromptReference`, with the prompt classes beside them.

The classes live in the native submodule `velk._velk.cards.prompt`; this module re-exports the names that
module lists.
"""

from velk._velk.cards import prompt as _native
from velk._velk.cards.prompt import *  # noqa: F403

__all__: list[str] = []
__all__ += _native.__all__
