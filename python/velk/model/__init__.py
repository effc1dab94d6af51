"""Model signatures, sample inputs and Model card metadata, from the native submodule `velk._velk.cards.model`."""

from velk._velk.cards.model import ModelCardMetadata, ModelSignature, SampleInput

__all__ = [
    "ModelSignature",
    "SampleInput",
    "ModelCardMetadata",
]
