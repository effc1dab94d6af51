#include "base/json/value_depth.hpp"

#include "base/error/failure_report.hpp"

namespace velk::json {

bool nests_deeper_than(const Json& value, int levels) {
  if (!value.is_array() && !value.is_object()) return false;
  if (levels <= 0) return true;
  for (const Json& element : value) {
    if (nests_deeper_than(element, levels - 1)) return true;
  }
  return false;
}

FailureReport ValueTooDeepError::report() const { return validation_report(what()); }

}  // namespace velk::json
