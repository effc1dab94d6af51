"""The client of gandrel, the ingest-and-query service: `Gandrel` writes rows and Arrow
batches to ingest tables and reads the table registry; `TableConfig` describes one table;
`QueryResult` and `QueryTerminal` are the answer of a query and its closing frame.

The classes are registered in the native submodule `velk._velk.gandrel`; this module
re-exports every name that module lists, in its order.
"""

from velk._velk.gandrel import Gandrel, QueryResult, QueryTerminal, TableConfig, _NativeGandrelQueryStream

__all__ = ["Gandrel", "TableConfig", "QueryResult", "QueryTerminal", "_NativeGandrelQueryStream"]
