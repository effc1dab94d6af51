#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/value/json.hpp"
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

struct GandrelErrorFamily {
  static constexpr std::string_view kName = "GandrelError";
  using Kind = GandrelErrorKind;
  // The family table, one row per kind in declaration order.
  static std::span<const NestedErrorEntry> entries();
};

// An ingest-and-query service error: its kind and the kind's data values in
// the order of the family table (for example VariantTooDeep holds field,
// row, path, depth and limit; RedactionFailed holds the one failure text).
using GandrelError = NestedError<GandrelErrorFamily>;

// The lookups of NestedErrorValue, as free functions of this family.
inline std::string_view gandrel_error_code_str(const GandrelError& error) { return error.code_str(); }
inline std::string_view gandrel_error_title(const GandrelError& error) { return error.title(); }
inline std::uint16_t gandrel_error_http_status(const GandrelError& error) { return error.http_status(); }
inline std::string_view gandrel_error_remediation(const GandrelError& error) { return error.remediation(); }
inline std::string gandrel_error_to_string(const GandrelError& error) { return error.to_string(); }
inline Json gandrel_error_to_json(const GandrelError& error) { return error.to_json(); }

}  // namespace velk::spec
