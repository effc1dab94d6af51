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
    NumpyInterface,
    PandasInterface,
    ParquetInterface,
    PolarsInterface,
    TextInterface,
)

__all__ = [
    "DataInterface",
    "PandasInterface",
    "PolarsInterface",
    "ArrowInterface",
    "ParquetInterface",
    "NumpyInterface",
    "ImageInterface",
    "TextInterface",
    "HuggingfaceInterface",
    "Dim",
    "FieldSpec",
    "DataSchema",
    "DataStats",
    "DataCardMetadata",
]
