"""Prompts for model providers: `Prompt`, `MediaRef`, `ResponseFormat` and the classes they hand out.

The classes live in the native submodule `velk._velk.prompt`; this module re-exports them under the
names that module lists.
"""

from velk._velk import prompt as _native

__all__ = list(_native.__all__)
globals().update({name: getattr(_native, name) for name in __all__})
