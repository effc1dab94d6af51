#include "python/errors/boundary_errors.hpp"

#include <optional>
#include <utility>

#include "python/convert/conversion_failures.hpp"

namespace velk::python {
namespace {

spec::VelkError internal(std::string message, Json details) {
  return spec::VelkError(spec::VelkErrorKind::Internal, std::move(message), std::move(details));
}

spec::VelkError validation(std::string message, Json details) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::move(message), std::move(details));
}

}  // namespace

spec::VelkError utils_error_from_downcast(std::string_view downcast_text) {
  return internal_error_with_source("Python object downcast failed", downcast_text);
}

spec::VelkError utils_error_from_borrow(const PythonError& refusal) {
  return internal_error_with_source("Python class borrow failed", refusal.text());
}

spec::VelkError gandrel_boundary_error(std::string message) {
  return internal(std::move(message), Json{{"boundary", "gandrel_python"}});
}

spec::VelkError agent_python_json_error(std::string message) {
  return internal(std::move(message), Json{{"boundary", "drune_agent_python"}});
}

spec::VelkError invalid_field_error(std::string_view field, std::string message) {
  return validation(std::move(message), Json{{"field", field}});
}

id::Uuid connection_id_from_python(const Json& value) {
  std::optional<id::Uuid> uuid;
  if (value.is_string()) uuid = id::Uuid::try_parse(value.get_ref<const std::string&>());
  if (!uuid || uuid->version() != 7) {
    // A JSON value that does not read as a version-7 UUID is a data failure.
    Json details = Json::object();
    details["field"] = "connection_id";
    details["category"] = "Data";
    throw validation("connection_id does not match the wire contract", std::move(details));
  }
  return *uuid;
}

}  // namespace velk::python
