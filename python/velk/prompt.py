"""Prompts for model providers: `Prompt`, `MediaRef`, `ResponseFormat` and the classes they hand out, and
`PromptReference`, an agent's prompt slot.

The prompt classes live in the native submodule `velk._velk.prompt`; this module re-exports them under the
names that module lists, followed by `PromptReference` of `velk._velk.cards.prompt`.
"""

from velk._velk import prompt as _native
from velk._velk.cards.prompt import PromptReference
from velk._velk.prompt import *  # noqa: F403

__all__: list[str] = []
__all__ += _native.__all__
__all__ += ["PromptReference"]
