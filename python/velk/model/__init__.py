"""Model interfaces, from the native submodule `velk._velk.cards.model`."""

from velk._velk.cards.model import (
    CatboostInterface,
    HuggingfaceInterface,
    LightgbmInterface,
    LightningInterface,
    ModelInterface,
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
]
