"""An alias of `velk.model`, the home of Model cards: the same objects under the same names."""

from velk.model import (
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
