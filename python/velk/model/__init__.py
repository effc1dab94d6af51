"""Model cards: `ModelCard` and `ModelCardMetadata`, with the model interfaces, signatures and sample inputs
beside them; this module is their home.

The classes live in the native submodule `velk._velk.cards.model`; this module re-exports every name that module
lists, in its order. `velk.cards.model` is an alias of this module.
"""

from velk._velk.cards.model import (
    AgentError, CatboostInterface, HuggingfaceInterface, LightgbmInterface, LightningInterface, ModelCard,
    ModelCardMetadata, ModelInterface, ModelSignature, SampleInput, SessionError, SklearnInterface,
    TensorflowInterface, ToolError, TorchInterface, VelkError, XgboostInterface, build_velk_error,
)

__all__ = [
    "VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error", "ModelInterface",
    "SklearnInterface", "XgboostInterface", "LightgbmInterface", "CatboostInterface", "TorchInterface",
    "LightningInterface", "TensorflowInterface", "HuggingfaceInterface", "ModelSignature", "SampleInput",
    "ModelCard", "ModelCardMetadata",
]
