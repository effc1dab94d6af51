"""Model interfaces, signatures, sample inputs and Model card metadata, from the native submodule
`velk._velk.cards.model`."""

from velk._velk.cards.model import (
    CatboostInterface,
    HuggingfaceInterface,
    LightgbmInterface,
    LightningInterface,
    ModelCard,
    ModelCardMetadata,
    ModelInterface,
    ModelSignature,
    SampleInput,
    SklearnInterface,
    TensorflowInterface,
    TorchInterface,
    XgboostInterface,
)

__all__ = [
    "ModelInterface",
    "SklearnInterface",
    "XgboostInterface",
    "LightgbmInterface",
    "CatboostInterface",
    "TorchInterface",
    "LightningInterface",
    "TensorflowInterface",
    "HuggingfaceInterface",
    "ModelSignature",
    "SampleInput",
    "ModelCard",
    "ModelCardMetadata",
]
