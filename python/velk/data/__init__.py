"""Data interfaces, schema classes and statistics, from the native submodule `velk._velk.cards.data`."""

from velk._velk.cards.data import (
    ArrowInterface,
    DataCardMetadata,
    DataInterface,
    DataSchema,
    DataStats,
    Dim,
    FieldSpec,
    JsonlInterface,
    NumpyInterface,
    PandasInterface,
    ParquetInterface,
    PolarsInterface,
    SqlInterface,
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
    "Dim",
    "FieldSpec",
    "DataSchema",
    "DataStats",
    "DataCardMetadata",
]

__all__ += ["Split", "DataCard"]
