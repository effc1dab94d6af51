"""Data cards: `DataCard` and `DataCardMetadata`, with the data interfaces and schema classes beside them.

The classes live in the native submodule `velk._velk.cards.data`; this module re-exports the names that
module lists. Their public home is `velk.data`.
"""

from velk._velk.cards import data as _native
from velk._velk.cards.data import *  # noqa: F403

__all__: list[str] = []
__all__ += _native.__all__
