#pragma once

// The one dtype vocabulary of schema fields: the type texts of pandas,
// polars, PyArrow (also named "parquet" or "arrow"), NumPy and torch mapped
// onto canonical Arrow logical type names ("int64", "utf8",
// "timestamp[ns, tz=UTC]", "list<int32>", "struct<a:int64, b:utf8>", ...).
// pandas 3 names its default text dtype "str"; it maps to "utf8" as
// "object" and "string[python]" do.

#include <string>
#include <string_view>

namespace velk::spec {

// The canonical name of `dtype` as `library` writes it. Refused with
// DataUnknownDataType "unsupported <library> dtype: <text>" (no details).
std::string normalize_dtype(std::string_view library, std::string_view dtype);

}  // namespace velk::spec
