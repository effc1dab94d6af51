"""Model interfaces, from the native submodule `velk._velk.cards.model`."""

from velk._velk.cards.model import ModelInterface

__all__ = ["ModelInterface"]
