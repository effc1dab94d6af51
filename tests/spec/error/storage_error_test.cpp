#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/record/record.hpp"
#include "spec/error/nested_error_record.hpp"
#include "spec/error/storage_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {
namespace {

struct StorageCase {
  StorageErrorKind kind;
  std::vector<ErrorFieldValue> data;
  std::string_view code;
  std::uint16_t status;
  std::string_view message;
  std::string_view json;
};

TEST(StorageError, EveryKindWithDataHasItsCodeStatusMessageAndJsonForm) {
  const std::vector<StorageCase> cases = {
      {StorageErrorKind::TenantPathMismatch,
       {"detail-tenant"},
       "VELK_STORAGE_400_TENANT_PATH_MISMATCH",
       400,
       "tenant path validation rejected upload: detail-tenant",
       R"({"variant":"tenant_path_mismatch","data":{"detail":"detail-tenant"}})"},
      {StorageErrorKind::ArtifactTooLarge,
       {900u, 500u},
       "VELK_STORAGE_400_ARTIFACT_TOO_LARGE",
       400,
       "artifact size 900 exceeds backend limit 500",
       R"({"variant":"artifact_too_large","data":{"actual":900,"limit":500}})"},
      {StorageErrorKind::Sha256Invalid,
       {"detail-sha256"},
       "VELK_STORAGE_400_SHA256_INVALID",
       400,
       "expected_sha256 is not a valid base64 SHA-256: detail-sha256",
       R"({"variant":"sha256_invalid","data":{"detail":"detail-sha256"}})"},
      {StorageErrorKind::SizeInvalid,
       {900u},
       "VELK_STORAGE_400_SIZE_INVALID",
       400,
       "expected_size_bytes is invalid: 900",
       R"({"variant":"size_invalid","data":900})"},
      {StorageErrorKind::Sha256Mismatch,
       {"expected-sha256", "actual-sha256"},
       "VELK_STORAGE_400_SHA256_MISMATCH",
       400,
       "sha256 mismatch: expected expected-sha256, computed actual-sha256",
       R"({"variant":"sha256_mismatch","data":{"expected":"expected-sha256","actual":"actual-sha256"}})"},
      {StorageErrorKind::SizeMismatch,
       {900u, 500u},
       "VELK_STORAGE_400_SIZE_MISMATCH",
       400,
       "size mismatch: expected 900, stored 500",
       R"({"variant":"size_mismatch","data":{"expected":900,"actual":500}})"},
      {StorageErrorKind::InvalidUploadId,
       {"reason-invali"},
       "VELK_STORAGE_400_INVALID_UPLOAD_ID",
       400,
       "invalid upload_id: reason-invali",
       R"({"variant":"invalid_upload_id","data":{"reason":"reason-invali"}})"},
      {StorageErrorKind::InvalidUri,
       {"detail-invali"},
       "VELK_STORAGE_400_INVALID_URI",
       400,
       "invalid source uri: detail-invali",
       R"({"variant":"invalid_uri","data":{"detail":"detail-invali"}})"},
      {StorageErrorKind::TenantPrefixInvalid,
       {"detail-tenant"},
       "VELK_STORAGE_400_TENANT_PREFIX_INVALID",
       400,
       "source uri tenant prefix invalid: detail-tenant",
       R"({"variant":"tenant_prefix_invalid","data":{"detail":"detail-tenant"}})"},
      {StorageErrorKind::ObjectNotFound,
       {"storage_path-object"},
       "VELK_STORAGE_404_OBJECT_NOT_FOUND",
       404,
       "object not found at storage_path-object",
       R"({"variant":"object_not_found","data":{"storage_path":"storage_path-object"}})"},
      {StorageErrorKind::Backend,
       {"detail-backen"},
       "VELK_STORAGE_500_BACKEND",
       500,
       "backend storage operation failed: detail-backen",
       R"({"variant":"backend","data":{"detail":"detail-backen"}})"},
      {StorageErrorKind::ConfigInvalid,
       {"detail-config"},
       "VELK_STORAGE_500_CONFIG_INVALID",
       500,
       "storage settings invalid at boot: detail-config",
       R"({"variant":"config_invalid","data":{"detail":"detail-config"}})"},
      {StorageErrorKind::CredentialChain,
       {"backend-creden"},
       "VELK_STORAGE_500_CREDENTIAL_CHAIN",
       500,
       "backend backend-creden credential chain returned no credentials",
       R"({"variant":"credential_chain","data":{"backend":"backend-creden"}})"},
      {StorageErrorKind::PresignExpired,
       {"detail-presig"},
       "VELK_STORAGE_503_PRESIGN_EXPIRED",
       503,
       "presigned URL refused as expired: detail-presig",
       R"({"variant":"presign_expired","data":{"detail":"detail-presig"}})"},
      {StorageErrorKind::BackendUnavailable,
       {900u},
       "VELK_STORAGE_503_BACKEND_UNAVAILABLE",
       503,
       "backend transiently unavailable: status 900",
       R"({"variant":"backend_unavailable","data":{"status":900}})"},
  };
  for (const StorageCase& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    const VelkStorageError error(c.kind, c.data);
    EXPECT_EQ(storage_error_code_str(error), c.code);
    EXPECT_EQ(storage_error_http_status(error), c.status);
    EXPECT_EQ(storage_error_to_string(error), c.message);
    EXPECT_EQ(storage_error_to_json(error).dump(), c.json);
  }
}

TEST(StorageError, KindsWithoutDataWriteOnlyTheirVariant) {
  const struct {
    StorageErrorKind kind;
    std::string_view code;
    std::uint16_t status;
    std::string_view message;
    std::string_view json;
  } cases[] = {
      {StorageErrorKind::TenantPathForeign, "VELK_STORAGE_403_UPLOAD_FOREIGN_TENANT", 403,
       "upload belongs to a different tenant", R"({"variant":"tenant_path_foreign"})"},
      {StorageErrorKind::UploadNotFound, "VELK_STORAGE_404_UPLOAD_NOT_FOUND", 404, "upload not found",
       R"({"variant":"upload_not_found"})"},
      {StorageErrorKind::PreconditionFailed, "VELK_STORAGE_412_PRECONDITION", 412,
       "object precondition failed during read", R"({"variant":"precondition_failed"})"},
      {StorageErrorKind::RangeNotSatisfiable, "VELK_STORAGE_416_RANGE_NOT_SATISFIABLE", 416, "range not satisfiable",
       R"({"variant":"range_not_satisfiable"})"},
      {StorageErrorKind::LifecycleMissing, "VELK_STORAGE_500_LIFECYCLE_MISSING", 500,
       "S3 bucket lifecycle missing AbortIncompleteMultipartUpload rule", R"({"variant":"lifecycle_missing"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    const VelkStorageError error(c.kind);
    EXPECT_EQ(storage_error_code_str(error), c.code);
    EXPECT_EQ(storage_error_http_status(error), c.status);
    EXPECT_EQ(storage_error_to_string(error), c.message);
    EXPECT_EQ(storage_error_to_json(error).dump(), c.json);
  }
}

TEST(StorageError, DataIsKeptAsGivenAndReadableByFieldName) {
  const VelkStorageError unavailable(StorageErrorKind::BackendUnavailable, {503u});
  EXPECT_EQ(unavailable.field("status").number(), 503u);
  EXPECT_EQ(storage_error_http_status(unavailable), 503);
  EXPECT_EQ(storage_error_to_string(VelkStorageError(StorageErrorKind::BackendUnavailable, {429u})),
            "backend transiently unavailable: status 429");
  EXPECT_EQ(storage_error_http_status(VelkStorageError(StorageErrorKind::BackendUnavailable, {429u})), 503);

  const VelkStorageError empty_detail(StorageErrorKind::Backend, {""});
  EXPECT_EQ(storage_error_to_string(empty_detail), "backend storage operation failed: ");
  EXPECT_EQ(storage_error_to_json(empty_detail).dump(), R"({"variant":"backend","data":{"detail":""}})");

  const VelkStorageError size(StorageErrorKind::SizeInvalid, {0u});
  EXPECT_EQ(storage_error_to_json(size).dump(), R"({"variant":"size_invalid","data":0})");
  EXPECT_EQ(storage_error_to_string(size), "expected_size_bytes is invalid: 0");
  EXPECT_THROW(size.field("detail"), std::out_of_range);
}

TEST(StorageError, RefusesDataThatDoesNotFitTheKind) {
  EXPECT_THROW(VelkStorageError(StorageErrorKind::ArtifactTooLarge, {900u}), std::invalid_argument);
  EXPECT_THROW(VelkStorageError(StorageErrorKind::ArtifactTooLarge, {"900", 500u}), std::invalid_argument);
  EXPECT_THROW(VelkStorageError(StorageErrorKind::UploadNotFound, {"x"}), std::invalid_argument);
  EXPECT_THROW(VelkStorageError(StorageErrorKind::BackendUnavailable, {70000u}), std::invalid_argument);
  EXPECT_THROW(VelkStorageError(StorageErrorKind::SizeInvalid, {-1}), std::invalid_argument);
}

TEST(StorageError, TitlesAndRemediationsAreDistinctButForTheSharedUploadIdText) {
  std::set<std::string_view> titles;
  std::map<std::string_view, std::vector<std::string_view>> remediations;
  for (const NestedErrorEntry& entry : VelkStorageError::entries()) {
    titles.insert(entry.title);
    remediations[entry.remediation].push_back(entry.variant_name);
  }
  EXPECT_EQ(titles.size(), 22u);
  EXPECT_EQ(remediations.size(), 21u);
  EXPECT_EQ(remediations["Use the upload_id returned by POST /v1/cards/upload/init."],
            (std::vector<std::string_view>{"InvalidUploadId", "UploadNotFound"}));
}

// The reader's outcome for a details text: the record's debug form, or
// "refused".
std::string storage_details_outcome(std::string_view text) {
  try {
    const Json details = json::parse_json_text(text);
    record::ParsedSource source(details, record::Form::Parsed, record::kJsonFlavour);
    return read_storage_error_record(source).debug_form();
  } catch (const ReadError&) {
    return "refused";
  }
}

TEST(StorageError, DetailsReadInEitherMemberOrderOrAsAPair) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"variant": "object_not_found", "data": {"storage_path": "p"}})", R"(ObjectNotFound { storage_path: "p" })"},
      {R"({"data": {"storage_path": "p"}, "variant": "object_not_found"})", R"(ObjectNotFound { storage_path: "p" })"},
      {R"(["object_not_found", {"storage_path": "p"}])", R"(ObjectNotFound { storage_path: "p" })"},
      {R"({"variant": "upload_not_found"})", "UploadNotFound"},
      {R"({"variant": "upload_not_found", "data": null})", "UploadNotFound"},
      {R"({"variant": {"upload_not_found": null}})", "UploadNotFound"},
      {R"({"variant": "size_invalid", "data": 42})", "SizeInvalid(42)"},
      {R"({"variant": "artifact_too_large", "data": {"actual": 10, "limit": 5, "extra": 1}})",
       "ArtifactTooLarge { actual: 10, limit: 5 }"},
      {R"({"variant": "backend_unavailable", "data": {"status": 503}})", "BackendUnavailable { status: 503 }"},
      {R"({"variant": "upload_not_found", "data": {}})", "refused"},
      {R"({"variant": "size_invalid"})", "refused"},
      {R"({"variant": "size_invalid", "data": -1})", "refused"},
      {R"({"variant": "artifact_too_large", "data": {"actual": 10}})", "refused"},
      {R"({"variant": "backend_unavailable", "data": {"status": 65536}})", "refused"},
      {R"({"variant": "backend_unavailable", "data": {"status": 1.5}})", "refused"},
      {R"({"variant": "SizeMismatch", "data": {}})", "refused"},
      {R"(["upload_not_pending"])", "refused"},
      {R"([])", "refused"},
      {R"(["object_not_found", {"storage_path": "p"}, 1])", "refused"},
      {R"([{"backend": null}, {"detail": "x"}])", "refused"},
      {R"({"variant": "sha256_mismatch", "data": ["a", "b"]})", "refused"},
      {R"({"data": ["a", "b"], "variant": "sha256_mismatch"})", "refused"},
      {R"({"data": {"detail": "x"}})", "refused"},
      {R"({})", "refused"},
      {R"("backend")", "refused"},
      {R"(5)", "refused"},
      {R"(false)", "refused"},
      {R"(null)", "refused"},
  };
  for (const auto& [text, outcome] : cases) EXPECT_EQ(storage_details_outcome(text), outcome) << text;
}

}  // namespace
}  // namespace velk::spec
