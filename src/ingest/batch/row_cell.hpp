#pragma once

// The value positions handed to the column builders of a write's rows, and
// the one failure a build gives.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ingest/queue/queue_error.hpp"

namespace velk::ingest {

struct RowCell {
  // The top-level row's index within the write; nested cells keep it.
  std::uint64_t row = 0;
  // The value's raw JSON text; absent for a missing member, the text null,
  // and a row without value.
  std::optional<std::string_view> text;
  // An enclosing object is absent, so this cell's absence breaks no
  // non-nullable rule.
  bool parent_absent = false;
};

// A refusal and the row it names; among several, the earliest row wins.
struct RowBatchFailure {
  QueueError error;
  std::uint64_t row = 0;
};

template <class T>
using BuildResult = std::variant<T, RowBatchFailure>;

// Keeps `candidate` when there is no failure yet or it names an earlier row
// than the one kept (on a tie the one kept first stays).
void keep_earliest_failure(std::optional<RowBatchFailure>& kept, RowBatchFailure candidate);

// "row {row} field `{path}`: {what}"
RowBatchFailure field_failure(std::uint64_t row, std::string_view path, std::string_view what);

// "row {row} is not valid JSON: {reason}", the reason the JSON reader gave.
QueueError row_not_json(std::uint64_t row, std::string_view reason);

}  // namespace velk::ingest
