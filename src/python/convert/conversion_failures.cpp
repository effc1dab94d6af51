#include "python/convert/conversion_failures.hpp"

#include <utility>

#include "base/value/json.hpp"
#include "python/convert/exception_text.hpp"

namespace velk::python {

spec::VelkError internal_error_with_source(std::string message, std::string_view source) {
  return spec::VelkError(spec::VelkErrorKind::Internal, std::move(message), Json{{"source", source}});
}

spec::VelkError field_invalid_error(std::string_view field, std::string_view reason) {
  Json details = Json::object();
  details["field"] = field;
  details["reason"] = reason;
  return spec::VelkError(spec::VelkErrorKind::Validation, std::string(field) + " is invalid: " + std::string(reason),
                         std::move(details));
}

spec::VelkError field_invalid_error(std::string_view field, const ReadError& reason) {
  return field_invalid_error(field, std::string_view(reason.what()));
}

spec::VelkError field_invalid_error(std::string_view field, const PythonError& reason) {
  return field_invalid_error(field, exception_text(reason.value()));
}

}  // namespace velk::python
