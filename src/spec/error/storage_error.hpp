#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.hpp"
#include "spec/error/error_field.hpp"
#include "spec/error/nested_error.hpp"

namespace velk::spec {

// The ways artifact storage refuses or fails an operation, in declaration
// order.
enum class StorageErrorKind : std::uint8_t {
  TenantPathMismatch,
  ArtifactTooLarge,
  Sha256Invalid,
  SizeInvalid,
  Sha256Mismatch,
  SizeMismatch,
  InvalidUploadId,
  InvalidUri,
  TenantPrefixInvalid,
  TenantPathForeign,
  ObjectNotFound,
  UploadNotFound,
  UploadNotPending,
  EncryptionMissing,
  PreconditionFailed,
  RangeNotSatisfiable,
  Backend,
  ConfigInvalid,
  CredentialChain,
  LifecycleMissing,
  PresignExpired,
  BackendUnavailable,
};

inline constexpr std::size_t kStorageErrorKindCount = 22;

// An artifact storage error: its kind and the kind's data values in the
// order of the family table (for example ArtifactTooLarge holds actual and
// limit; SizeInvalid holds the one refused size).
class VelkStorageError {
 public:
  // Throws std::invalid_argument when `data` does not fit the kind.
  explicit VelkStorageError(StorageErrorKind kind, std::vector<ErrorFieldValue> data = {});

  StorageErrorKind kind() const { return kind_; }
  const std::vector<ErrorFieldValue>& data() const { return data_; }
  // A data value by field name; throws std::out_of_range for a name the kind
  // does not have.
  const ErrorFieldValue& field(std::string_view name) const;

  friend bool operator==(const VelkStorageError&, const VelkStorageError&) = default;

 private:
  StorageErrorKind kind_;
  std::vector<ErrorFieldValue> data_;
};

// The family table, one row per kind in declaration order.
std::span<const NestedErrorEntry> storage_error_entries();
const NestedErrorEntry& storage_error_entry(StorageErrorKind kind);
std::optional<StorageErrorKind> storage_error_kind_from_wire_name(std::string_view wire_name);

std::string_view storage_error_code_str(const VelkStorageError& error);
std::string_view storage_error_title(const VelkStorageError& error);
std::uint16_t storage_error_http_status(const VelkStorageError& error);
std::string_view storage_error_remediation(const VelkStorageError& error);
// The text form: the kind's message with its data filled in.
std::string storage_error_to_string(const VelkStorageError& error);
// {"variant": wire name} plus "data" for kinds that carry data.
Json storage_error_to_json(const VelkStorageError& error);

}  // namespace velk::spec
