#pragma once

// The path the query service ran a query on: a member of the running query
// records and of the terminal frame of a query's answer.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/record/declare.hpp"

namespace velk::ingest {

// The values are the terminal frame's wire numbers. A decoded frame holds
// the number it was sent, one that no value names too (0 for unspecified);
// the stream's terminal rules refuse those.
enum class QueryClass : std::uint32_t { Interactive = 1, Analytical = 2 };

// "interactive" or "analytical".
const record::Enumeration<QueryClass>& describe(record::Tag<QueryClass>);

// The name the enumeration reads and writes; none for a number without one.
std::optional<std::string_view> query_class_name(QueryClass value);

}  // namespace velk::ingest
