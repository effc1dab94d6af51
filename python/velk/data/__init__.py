"""Data cards: `DataCard` and `DataCardMetadata`, with the data interfaces, schema classes, split rules and
statistics beside them; this module is their home.

The classes live in the native submodule `velk._velk.cards.data`; this module re-exports every name that module
lists, in its order. `velk.cards.data` is an alias of this module.
"""

from velk._velk.cards.data import (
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
