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

// The ways the ingest-and-query service (gandrel) refuses or fails a
// request, in declaration order.
enum class GandrelErrorKind : std::uint8_t {
  DavrinRoleUnavailable,
  RunningQueryNotFound,
  RunningQueryConflict,
  RunningQueryControlUnavailable,
  TamselRoleUnavailable,
  QueryAdmissionRejected,
  QueryQueueFull,
  QueryResourcesExhausted,
  QueryMemoryRequestTooLarge,
  QueryVisibilityUnavailable,
  QueryTenantInvariant,
  QueryReconciliationInvariant,
  QueryPeerSecurity,
  QueryStreamProtocol,
  QueryStreamIncomplete,
  QueryExecutionFailed,
  IngestAuthentication,
  IngestProtocol,
  SchemaParse,
  VariantInvalidJson,
  VariantNumericOutOfRange,
  VariantTooDeep,
  VariantTooLarge,
  UndeclaredField,
  UnsupportedType,
  ReservedColumn,
  ReservedBuiltinWriteDenied,
  TenantIsolationColumnMissing,
  TenantBindingMissing,
  CardScopeDenied,
  CardUnresolved,
  PrincipalUnresolved,
  TableNotFound,
  FingerprintMismatch,
  CommitConflict,
  DuplicateFailedBatch,
  StreamMismatch,
  MetadataMismatch,
  CatalogUnreachable,
  StorageUnreachable,
  WriterUnavailable,
  QueryInvalidSql,
  QueryTimeout,
  QueryResultTooLarge,
  NoActiveTable,
  PayloadTooLarge,
  Internal,
  SchemaDrift,
  PhysicalDrift,
  IcebergMissing,
  RedactionFailed,
  TraceNotFound,
  WindowRequired,
  FilterInvalid,
  PageTokenInvalid,
  PageSnapshotExpired,
  QueryForbidden,
  IngestBusy,
  WalDiskFull,
  OtlpRequestMalformed,
  InvalidPhysicalLayout,
  PhysicalLayoutMismatch,
  InvalidCompactionTarget,
  CompactionTargetMismatch,
  CompactionTypeMismatch,
};

inline constexpr std::size_t kGandrelErrorKindCount = 65;

// An ingest-and-query service error: its kind and the kind's data values in
// the order of the family table (for example VariantTooDeep holds field,
// row, path, depth and limit; RedactionFailed holds the one failure text).
class GandrelError {
 public:
  // Throws std::invalid_argument when `data` does not fit the kind.
  explicit GandrelError(GandrelErrorKind kind, std::vector<ErrorFieldValue> data = {});

  GandrelErrorKind kind() const { return kind_; }
  const std::vector<ErrorFieldValue>& data() const { return data_; }
  // A data value by field name; throws std::out_of_range for a name the kind
  // does not have.
  const ErrorFieldValue& field(std::string_view name) const;

  friend bool operator==(const GandrelError&, const GandrelError&) = default;

 private:
  GandrelErrorKind kind_;
  std::vector<ErrorFieldValue> data_;
};

// The family table, one row per kind in declaration order.
std::span<const NestedErrorEntry> gandrel_error_entries();
const NestedErrorEntry& gandrel_error_entry(GandrelErrorKind kind);
std::optional<GandrelErrorKind> gandrel_error_kind_from_wire_name(std::string_view wire_name);

std::string_view gandrel_error_code_str(const GandrelError& error);
std::string_view gandrel_error_title(const GandrelError& error);
std::uint16_t gandrel_error_http_status(const GandrelError& error);
std::string_view gandrel_error_remediation(const GandrelError& error);
// The text form: the kind's message with its data filled in.
std::string gandrel_error_to_string(const GandrelError& error);
// {"variant": wire name} plus "data" for kinds that carry data.
Json gandrel_error_to_json(const GandrelError& error);

}  // namespace velk::spec
