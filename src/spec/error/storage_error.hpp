#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/value/json.hpp"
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

struct StorageErrorFamily {
  static constexpr std::string_view kName = "VelkStorageError";
  using Kind = StorageErrorKind;
  // The family table, one row per kind in declaration order.
  static std::span<const NestedErrorEntry> entries();
};

// An artifact storage error: its kind and the kind's data values in
// the order of the family table (for example ArtifactTooLarge holds actual and
// limit; SizeInvalid holds the one refused size).
using VelkStorageError = NestedError<StorageErrorFamily>;

// The lookups of NestedErrorValue, as free functions of this family.
inline std::string_view storage_error_code_str(const VelkStorageError& error) { return error.code_str(); }
inline std::string_view storage_error_title(const VelkStorageError& error) { return error.title(); }
inline std::uint16_t storage_error_http_status(const VelkStorageError& error) { return error.http_status(); }
inline std::string_view storage_error_remediation(const VelkStorageError& error) { return error.remediation(); }
inline std::string storage_error_to_string(const VelkStorageError& error) { return error.to_string(); }
inline Json storage_error_to_json(const VelkStorageError& error) { return error.to_json(); }

}  // namespace velk::spec
