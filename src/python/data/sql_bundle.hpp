#pragma once

// The SQL bundle of an SQL data interface: named query texts and an optional
// default query, read from the held Python object and written as the
// canonical `data/sql.json` text.

#include <Python.h>

#include <map>
#include <optional>
#include <string>

namespace velk::python {

struct SqlBundle {
  // By name, in byte order of the names.
  std::map<std::string, std::string> queries;
  // A valid query name; not necessarily one of the queries.
  std::optional<std::string> default_query;
};

// The bundle of a payload (null: an empty bundle). The payload is
// {"queries": {...}, "default_query": name} or a flat {name: sql, ...,
// "default_query": name}. A payload that does not convert to JSON is the
// converted failure; the structure, the query values and the names are
// checked in that order with DataValidation refusals.
SqlBundle read_sql_bundle(PyObject* payload);

// {"default_query"?, "queries": {...}}, keys in byte order at every depth,
// two-space indentation, no final line break.
std::string sql_bundle_json_text(const SqlBundle& bundle);

}  // namespace velk::python
