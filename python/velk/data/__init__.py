"""Data interfaces, schema classes and statistics, from the native submodule `velk._velk.cards.data`."""

from velk._velk.cards.data import (
    ArrowInterface,
    DataCardMetadata,
    DataInterface,
    DataSchema,
    DataStats,
    Dim,
    FieldSpec,
    HuggingfaceInterface,
    ImageInterface,
    JsonlInterface,
    NumpyInterface,
    PandasInterface,
    ParquetInterface,
    PolarsInterface,
    SqlInterface,
    TextInterface,
    TorchInterface,
)

# The split rules and the Data card holder.
from velk._velk.cards.data import DataCard, Split

__all__ = [
    "DataInterface",
    "PandasInterface",
    "PolarsInterface",
    "ArrowInterface",
    "ParquetInterface",
    "NumpyInterface",
    "TorchInterface",
    "SqlInterface",
    "JsonlInterface",
    "ImageInterface",
    "TextInterface",
    "HuggingfaceInterface",
    "Dim",
    "FieldSpec",
    "DataSchema",
    "DataStats",
    "DataCardMetadata",
]

__all__ += ["Split", "DataCard"]
