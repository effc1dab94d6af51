#include "base/error/failure_report.hpp"

#include <utility>

namespace velk {

FailureReport coded_report(std::string_view code, std::string message, Json details) {
  return FailureReport{std::string(code), std::move(message), std::move(details), std::nullopt, std::nullopt};
}

FailureReport validation_report(std::string message) {
  return coded_report(failure_code::kValidation, std::move(message));
}

FailureReport internal_report(std::string message) { return coded_report(failure_code::kInternal, std::move(message)); }

FailureReport internal_report_with_source(std::string message, std::string_view source) {
  return coded_report(failure_code::kInternal, std::move(message), Json{{"source", source}});
}

}  // namespace velk
