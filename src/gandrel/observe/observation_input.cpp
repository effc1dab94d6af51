#include "gandrel/observe/observation_input.hpp"

#include <utility>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe {

std::string_view json_kind_name(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "boolean";
  if (value.is_number()) return "number";
  if (value.is_string()) return "string";
  if (value.is_array()) return "array";
  return "object";
}

std::optional<id::Uuid> parse_session_id(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  try {
    return id::Uuid::parse(*text);
  } catch (const id::UuidParseError& error) {
    Json details = Json::object();
    details["field"] = "session_id";
    throw spec::VelkError(spec::VelkErrorKind::Validation, "session_id is not a UUID: " + error.message(),
                          std::move(details));
  }
}

Json parse_observation_json(std::string_view text, std::string_view label) {
  try {
    return json::parse_json_text(text);
  } catch (const ReadError& error) {
    Json details = Json::object();
    details["field"] = std::string(label);
    details["source"] = std::string(error.what());
    throw spec::VelkError(spec::VelkErrorKind::SdkInvalidObservation, "observation input is not valid JSON",
                          std::move(details));
  }
}

std::string serialize_projected_row(const Json& row) {
  try {
    return row.dump();
  } catch (const Json::exception& error) {
    Json details = Json::object();
    details["source"] = std::string(error.what());
    throw spec::VelkError(spec::VelkErrorKind::SdkInvalidObservation, "projected row is not serializable",
                          std::move(details));
  }
}

}  // namespace velk::gandrel::observe
