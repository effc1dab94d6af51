#pragma once

// The request of one query: a SELECT statement, its positional bind values
// (sent as typed JSON values, never spliced into the text) and an optional
// deadline.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velk::gandrel {

// One bind value of $1..$n: null, boolean, integer, float or text.
using QueryParam = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

inline constexpr std::uint64_t kMaxQueryDeadlineMs = 4294967295;

struct QueryRequest {
  std::string sql;
  std::vector<QueryParam> params;
  // Milliseconds, 1..4294967295; none leaves the service's default.
  std::optional<std::uint64_t> deadline_ms;
};

// Throws VelkError VELK_ZORV_400_QUERY_INVALID_SQL holding the first
// refusal: "sql must not be empty", "params[<i>] must be a finite number",
// "invalid query terminal: deadline_ms must be between 1 and 4294967295".
void check_query_request(const QueryRequest& request);

// The compact JSON body: sql, params (only when there are any), deadline_ms
// (null when absent).
std::string query_request_body(const QueryRequest& request);

}  // namespace velk::gandrel
