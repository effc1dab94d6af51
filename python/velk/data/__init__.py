"""Data interfaces, schema classes and statistics, from the native submodule `velk._velk.cards.data`."""

from velk._velk.cards.data import (
    ArrowInterface,
    DataCardMetadata,
    DataInterface,
    DataSchema,
    DataStats,
    Dim,
    FieldSpec,
    NumpyInterface,
    PandasInterface,
    ParquetInterface,
    PolarsInterface,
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
    "Dim",
    "FieldSpec",
    "DataSchema",
    "DataStats",
    "DataCardMetadata",
]

__all__ += ["Split", "DataCard"]
