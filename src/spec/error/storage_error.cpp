#include "spec/error/storage_error.hpp"

namespace velk::spec {

VelkStorageError::VelkStorageError(StorageErrorKind kind, std::vector<ErrorFieldValue> data)
    : kind_(kind), data_(std::move(data)) {
  check_nested_error_data(storage_error_entry(kind_), data_);
}

const ErrorFieldValue& VelkStorageError::field(std::string_view name) const {
  return nested_error_field(storage_error_entry(kind_), data_, name);
}

const NestedErrorEntry& storage_error_entry(StorageErrorKind kind) {
  return storage_error_entries()[static_cast<std::size_t>(kind)];
}

std::optional<StorageErrorKind> storage_error_kind_from_wire_name(std::string_view wire_name) {
  const auto entries = storage_error_entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].wire_name == wire_name) return static_cast<StorageErrorKind>(i);
  }
  return std::nullopt;
}

std::string_view storage_error_code_str(const VelkStorageError& error) {
  return storage_error_entry(error.kind()).code;
}

std::string_view storage_error_title(const VelkStorageError& error) {
  return storage_error_entry(error.kind()).title;
}

std::uint16_t storage_error_http_status(const VelkStorageError& error) {
  return storage_error_entry(error.kind()).status;
}

std::string_view storage_error_remediation(const VelkStorageError& error) {
  return storage_error_entry(error.kind()).remediation;
}

std::string storage_error_to_string(const VelkStorageError& error) {
  return nested_error_message(storage_error_entry(error.kind()), error.data());
}

Json storage_error_to_json(const VelkStorageError& error) {
  return nested_error_json(storage_error_entry(error.kind()), error.data());
}

}  // namespace velk::spec
