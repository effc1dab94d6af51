#include "spec/error/gandrel_error.hpp"

namespace velk::spec {

GandrelError::GandrelError(GandrelErrorKind kind, std::vector<ErrorFieldValue> data)
    : kind_(kind), data_(std::move(data)) {
  check_nested_error_data(gandrel_error_entry(kind_), data_);
}

const ErrorFieldValue& GandrelError::field(std::string_view name) const {
  return nested_error_field(gandrel_error_entry(kind_), data_, name);
}

const NestedErrorEntry& gandrel_error_entry(GandrelErrorKind kind) {
  return gandrel_error_entries()[static_cast<std::size_t>(kind)];
}

std::optional<GandrelErrorKind> gandrel_error_kind_from_wire_name(std::string_view wire_name) {
  const auto entries = gandrel_error_entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].wire_name == wire_name) return static_cast<GandrelErrorKind>(i);
  }
  return std::nullopt;
}

std::string_view gandrel_error_code_str(const GandrelError& error) {
  return gandrel_error_entry(error.kind()).code;
}

std::string_view gandrel_error_title(const GandrelError& error) {
  return gandrel_error_entry(error.kind()).title;
}

std::uint16_t gandrel_error_http_status(const GandrelError& error) {
  return gandrel_error_entry(error.kind()).status;
}

std::string_view gandrel_error_remediation(const GandrelError& error) {
  return gandrel_error_entry(error.kind()).remediation;
}

std::string gandrel_error_to_string(const GandrelError& error) {
  return nested_error_message(gandrel_error_entry(error.kind()), error.data());
}

Json gandrel_error_to_json(const GandrelError& error) {
  return nested_error_json(gandrel_error_entry(error.kind()), error.data());
}

}  // namespace velk::spec
