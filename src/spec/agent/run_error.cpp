#include "spec/agent/run_error.hpp"

#include "base/record/record.hpp"

namespace velk::spec {

std::vector<RunError> read_run_error_list(const Json& value) {
  return record::read_from_value<std::vector<RunError>>(value);
}

}  // namespace velk::spec
