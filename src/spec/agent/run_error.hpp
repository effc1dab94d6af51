#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/record/declare.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

// One error noted during an agent run: the iteration it came in, its code
// and a detail for a person.
struct RunError {
  std::uint32_t iteration = 0;
  std::string code;
  std::string detail;

  friend bool operator==(const RunError&, const RunError&) = default;
};

const record::RecordSpec& describe(record::Tag<RunError>);

// A run's "errors" handed back from Python: a sequence of records, each an
// object or a sequence in member order.
std::vector<RunError> read_run_error_list(const Json& value);

}  // namespace velk::spec
