"""The client of gandrel, the ingest-and-query service: `Gandrel` writes rows and Arrow
batches to ingest tables and reads the table registry; `TableConfig` describes one table.

The classes are registered in the native submodule `velk._velk.gandrel`.
"""

from velk._velk.gandrel import Gandrel, TableConfig

__all__ = ["Gandrel", "TableConfig"]
