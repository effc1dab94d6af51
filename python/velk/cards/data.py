"""An alias of `velk.data`, the home of Data cards: the same objects under the same names."""

from velk.data import (
    AgentError, ArrowInterface, DataCard, DataCardMetadata, DataInterface, DataSchema, DataStats, Dim, FieldSpec,
    HuggingfaceInterface, ImageInterface, JsonlInterface, NumpyInterface, PandasInterface, ParquetInterface,
    PolarsInterface, SessionError, Split, SqlInterface, TextInterface, ToolError, TorchInterface, VelkError,
    build_velk_error,
)

__all__ = [
    "VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error", "DataInterface", "PandasInterface",
    "PolarsInterface", "ArrowInterface", "ParquetInterface", "NumpyInterface", "TorchInterface", "SqlInterface",
    "JsonlInterface", "ImageInterface", "TextInterface", "HuggingfaceInterface", "Dim", "FieldSpec", "DataSchema",
    "Split", "DataStats", "DataCard", "DataCardMetadata",
]
