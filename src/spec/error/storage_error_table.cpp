// The artifact storage error family, one row per kind in declaration order:
// variant name, wire name, status, code, data fields, title, message,
// remediation (see NestedErrorEntry).
#include <array>

#include "spec/error/storage_error.hpp"

namespace velk::spec {
namespace {

// clang-format off
constexpr std::array<NestedErrorEntry, kStorageErrorKindCount> kStorageErrorTable{{
    {"TenantPathMismatch", "tenant_path_mismatch", 400, "VELK_STORAGE_400_TENANT_PATH_MISMATCH", "detail:text", "Tenant path validation rejected upload init", "tenant path validation rejected upload: {detail}", "Ensure relative_path contains no `..`, no leading `/`, and only [A-Za-z0-9._-] characters."},
    {"ArtifactTooLarge", "artifact_too_large", 400, "VELK_STORAGE_400_ARTIFACT_TOO_LARGE", "actual:u64 limit:u64", "Artifact size exceeds backend capacity", "artifact size {actual} exceeds backend limit {limit}", "Split the artifact into multiple cards or use a backend with higher per-object limits."},
    {"Sha256Invalid", "sha256_invalid", 400, "VELK_STORAGE_400_SHA256_INVALID", "detail:text", "Invalid SHA-256 in upload init", "expected_sha256 is not a valid base64 SHA-256: {detail}", "Recompute SHA-256 of the artifact and base64-encode the 32-byte digest."},
    {"SizeInvalid", "size_invalid", 400, "VELK_STORAGE_400_SIZE_INVALID", "=size:u64", "Invalid expected_size_bytes", "expected_size_bytes is invalid: {size}", "Pass a u64 byte length that matches the actual file size."},
    {"Sha256Mismatch", "sha256_mismatch", 400, "VELK_STORAGE_400_SHA256_MISMATCH", "expected:text actual:text", "Stored object SHA-256 does not match expected_sha256", "sha256 mismatch: expected {expected}, computed {actual}", "Recompute the SHA-256 of the artifact bytes and retry."},
    {"SizeMismatch", "size_mismatch", 400, "VELK_STORAGE_400_SIZE_MISMATCH", "expected:u64 actual:u64", "Stored object byte length does not match expected_size_bytes", "size mismatch: expected {expected}, stored {actual}", "Verify the file size you reported in upload_init matches the bytes you uploaded."},
    {"InvalidUploadId", "invalid_upload_id", 400, "VELK_STORAGE_400_INVALID_UPLOAD_ID", "reason:text", "Upload id not recognised", "invalid upload_id: {reason}", "Use the upload_id returned by POST /v1/cards/upload/init."},
    {"InvalidUri", "invalid_uri", 400, "VELK_STORAGE_400_INVALID_URI", "detail:text", "Source URI failed to parse", "invalid source uri: {detail}", "Pass an absolute URI with a scheme and authority recognised by the configured backend."},
    {"TenantPrefixInvalid", "tenant_prefix_invalid", 400, "VELK_STORAGE_400_TENANT_PREFIX_INVALID", "detail:text", "Source URI tenant prefix is not a UUIDv7", "source uri tenant prefix invalid: {detail}", "Object URIs must start with the caller's data_tenant_id."},
    {"TenantPathForeign", "tenant_path_foreign", 403, "VELK_STORAGE_403_UPLOAD_FOREIGN_TENANT", "", "Upload belongs to a different tenant", "upload belongs to a different tenant", "Authenticate with a token whose data_tenant_id matches the upload's tenant prefix."},
    {"ObjectNotFound", "object_not_found", 404, "VELK_STORAGE_404_OBJECT_NOT_FOUND", "storage_path:text", "Object not found in backend", "object not found at {storage_path}", "Verify card_uid and relative_path; re-upload if the object was deleted."},
    {"UploadNotFound", "upload_not_found", 404, "VELK_STORAGE_404_UPLOAD_NOT_FOUND", "", "Upload id not found", "upload not found", "Use the upload_id returned by POST /v1/cards/upload/init."},
    {"UploadNotPending", "upload_not_pending", 409, "VELK_STORAGE_409_UPLOAD_NOT_PENDING", "", "Cannot complete or abort a terminal upload", "upload is not pending", "Inspect upload status; only pending uploads can be completed or aborted."},
    {"EncryptionMissing", "encryption_missing", 409, "VELK_STORAGE_409_ENCRYPTION_MISSING", "", "Server-side encryption verification failed", "encryption required but backend HEAD did not advertise SSE", "Configure backend server-side encryption and retry."},
    {"PreconditionFailed", "precondition_failed", 412, "VELK_STORAGE_412_PRECONDITION", "", "Object changed during download", "object precondition failed during read", "Delete the partial file and re-issue download init for a fresh URL."},
    {"RangeNotSatisfiable", "range_not_satisfiable", 416, "VELK_STORAGE_416_RANGE_NOT_SATISFIABLE", "", "Source changed mid-download", "range not satisfiable", "Delete the partial file and sidecar, then re-download."},
    {"Backend", "backend", 500, "VELK_STORAGE_500_BACKEND", "detail:text", "Backend storage operation failed", "backend storage operation failed: {detail}", "Retry the operation. If failures persist, check backend dashboard and storage server logs."},
    {"ConfigInvalid", "config_invalid", 500, "VELK_STORAGE_500_CONFIG_INVALID", "detail:text", "Storage settings invalid", "storage settings invalid at boot: {detail}", "Inspect server startup logs; fix the named env var and restart."},
    {"CredentialChain", "credential_chain", 500, "VELK_STORAGE_500_CREDENTIAL_CHAIN", "backend:text", "Backend credential chain failed", "backend {backend} credential chain returned no credentials", "Verify backend credentials are reachable in the server environment."},
    {"LifecycleMissing", "lifecycle_missing", 500, "VELK_STORAGE_500_LIFECYCLE_MISSING", "", "S3 lifecycle missing required rule", "S3 bucket lifecycle missing AbortIncompleteMultipartUpload rule", "Apply the recommended lifecycle policy for incomplete multipart uploads."},
    {"PresignExpired", "presign_expired", 503, "VELK_STORAGE_503_PRESIGN_EXPIRED", "detail:text", "Presigned URL expired", "presigned URL refused as expired: {detail}", "Call upload part-url or download init to obtain a fresh URL and retry."},
    {"BackendUnavailable", "backend_unavailable", 503, "VELK_STORAGE_503_BACKEND_UNAVAILABLE", "status:u16", "Backend transiently unavailable", "backend transiently unavailable: status {status}", "Retry with exponential backoff."},
}};
// clang-format on

}  // namespace

std::span<const NestedErrorEntry> StorageErrorFamily::entries() { return kStorageErrorTable; }

}  // namespace velk::spec
