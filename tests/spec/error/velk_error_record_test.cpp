#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "spec/error/velk_error_record.hpp"
#include "velk_error_debug_text.hpp"

namespace velk::spec {
namespace {

// The reader's outcome for a JSON text: the error's debug form, "none", or
// "refused: " and the reader's message.
std::string record_outcome(std::string_view json_text) {
  try {
    const std::optional<VelkError> error = read_velk_error_record(Json::parse(json_text));
    return error ? velk_error_debug_text(*error) : "none";
  } catch (const ReadError& failure) {
    return "refused: " + std::string(failure.what());
  }
}

struct RecordCase {
  std::string_view input;
  std::string_view outcome;
};

void expect_outcomes(std::initializer_list<RecordCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(record_outcome(c.input), c.outcome) << c.input;
}

TEST(VelkErrorRecord, ReadsTheRecordAndItsTag) {
  expect_outcomes({
      {R"(null)", "none"},
      {R"({"kind": "loader_io", "message": "m", "details": {"b": 1, "a": [2]}})",
       R"(LoaderIo { message: "m", details: {"b":1,"a":[2]} })"},
      {R"({"details": null, "message": "", "kind": "verification_target_not_found"})",
       R"(VerificationTargetNotFound { message: "", details: null })"},
      {R"(["loader_io", "m", {"k": true}])", R"(LoaderIo { message: "m", details: {"k":true} })"},
      {R"(["client_flush_timeout", "late", 5])", R"(ClientFlushTimeout { message: "late", details: 5 })"},
      {R"({"kind": "validation", "message": "x", "details": 1, "code": "ignored", "Message": 2})",
       R"(Validation { message: "x", details: 1 })"},
      {R"(true)", "refused: invalid type: boolean `true`, expected internally tagged enum VelkError"},
      {R"(5)", "refused: invalid type: integer `5`, expected internally tagged enum VelkError"},
      {R"(2.5)", "refused: invalid type: floating point `2.5`, expected internally tagged enum VelkError"},
      {R"("loader_io")", R"(refused: invalid type: string "loader_io", expected internally tagged enum VelkError)"},
      {R"({})", "refused: missing field `kind`"},
      {R"({"message": "m", "details": 1})", "refused: missing field `kind`"},
      {R"([])", "refused: missing field `kind`"},
      {R"({"kind": null})", "refused: invalid type: null, expected variant identifier"},
      {R"({"kind": 3})", "refused: invalid type: integer `3`, expected variant identifier"},
      {R"([["loader_io"], "m", 1])", "refused: invalid type: sequence, expected variant identifier"},
      {R"({"kind": {}})", "refused: invalid type: map, expected variant identifier"},
  });
}

TEST(VelkErrorRecord, AnUnknownTagListsEveryTagInCatalogueOrder) {
  for (const std::string_view tag : {"Loader_io", "loader_io ", "", "LoaderIo"}) {
    const std::string outcome = record_outcome(R"({"kind": ")" + std::string(tag) + R"(", "message": "m"})");
    const std::string head =
        "refused: unknown variant `" + std::string(tag) + "`, expected one of `validation`, `loader_io`, ";
    EXPECT_EQ(outcome.substr(0, head.size()), head);
    EXPECT_NE(outcome.find("`storage`, `zorv`, `data_validation`"), std::string::npos);
    const std::string tail = "`client_transport_down`, `client_flush_timeout`";
    EXPECT_EQ(outcome.substr(outcome.size() - tail.size()), tail);
  }
}

TEST(VelkErrorRecord, EveryTagReadsItsOwnVariant) {
  for (std::size_t i = 0; i < kVelkErrorKindCount; ++i) {
    const auto kind = static_cast<VelkErrorKind>(i);
    if (kind == VelkErrorKind::Storage || kind == VelkErrorKind::Zorv) continue;
    Json record{{"kind", velk_error_kind_tag(kind)}, {"message", "m"}, {"details", Json::array({1})}};
    const auto error = read_velk_error_record(record);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, VelkError(kind, "m", Json::array({1})));
    // What the writer writes reads back equal.
    EXPECT_EQ(read_velk_error_record(velk_error_to_json(*error)), error);
  }
}

TEST(VelkErrorRecord, CodedBodiesRefuseWithTheirVariantsWords) {
  expect_outcomes({
      {R"({"kind": "loader_io"})", "refused: missing field `message`"},
      {R"({"kind": "loader_io", "details": 1})", "refused: missing field `message`"},
      {R"({"kind": "loader_io", "message": "m"})", "refused: missing field `details`"},
      {R"({"kind": "loader_io", "Message": "m", "details": 1})", "refused: missing field `message`"},
      {R"({"kind": "loader_io", "message": 5})", "refused: invalid type: integer `5`, expected a string"},
      {R"({"kind": "loader_io", "message": null, "details": 1})", "refused: invalid type: null, expected a string"},
      {R"({"kind": "loader_io", "message": {}, "details": 1})", "refused: invalid type: map, expected a string"},
      {R"({"kind": "loader_io", "message": 1e16, "details": 1})",
       "refused: invalid type: floating point `1e16`, expected a string"},
      {R"(["loader_io"])", "refused: invalid length 0, expected struct variant VelkError::LoaderIo with 2 elements"},
      {R"(["loader_io", "m"])",
       "refused: invalid length 1, expected struct variant VelkError::LoaderIo with 2 elements"},
      {R"(["timeout"])", "refused: invalid length 0, expected struct variant VelkError::Timeout with 2 elements"},
      {R"(["prompt_media_io"])",
       "refused: invalid length 0, expected struct variant VelkError::PromptMediaIo with 2 elements"},
      {R"(["loader_io", "m", {}, 3])", "refused: invalid length 3, expected 2 elements in sequence"},
      {R"(["loader_io", 5, {}, 3])", "refused: invalid type: integer `5`, expected a string"},
      {R"(["loader_io", 5])", "refused: invalid type: integer `5`, expected a string"},
  });
}

TEST(VelkErrorRecord, StorageCarriesItsNestedErrorBesideTheKind) {
  expect_outcomes({
      {R"({"kind": "storage", "variant": "upload_not_found"})", "Storage { error: UploadNotFound }"},
      {R"({"kind": "storage", "variant": {"upload_not_found": null}})", "Storage { error: UploadNotFound }"},
      {R"({"kind": "storage", "variant": {"upload_not_found": {}}})", "Storage { error: UploadNotFound }"},
      {R"({"kind": "storage", "data": null, "variant": "precondition_failed", "message": 1, "details": 2})",
       "Storage { error: PreconditionFailed }"},
      {R"({"kind": "storage", "variant": "object_not_found", "data": {"storage_path": "a/b"}})",
       R"(Storage { error: ObjectNotFound { storage_path: "a/b" } })"},
      {R"({"kind": "storage", "data": {"note": [1], "actual": "b", "expected": "a"}, "variant": "sha256_mismatch"})",
       R"(Storage { error: Sha256Mismatch { expected: "a", actual: "b" } })"},
      {R"({"kind": "storage", "variant": "size_invalid", "data": 42})", "Storage { error: SizeInvalid(42) }"},
      {R"({"kind": "storage", "variant": {"backend": null}, "data": {"detail": "x"}})",
       R"(Storage { error: Backend { detail: "x" } })"},
      {R"({"kind": "storage", "variant": "backend_unavailable", "data": {"status": 65535}})",
       "Storage { error: BackendUnavailable { status: 65535 } }"},
      {R"({"kind": "storage"})", "refused: missing field `variant`"},
      {R"({"kind": "storage", "data": {"detail": "x"}})", "refused: missing field `variant`"},
      {R"({"kind": "storage", "Variant": "upload_not_found"})", "refused: missing field `variant`"},
      {R"({"kind": "storage", "variant": "size_invalid"})", "refused: missing field `data`"},
      {R"({"kind": "storage", "variant": "object_not_found"})", "refused: missing field `data`"},
      {R"(["storage", "upload_not_found"])",
       "refused: invalid type: sequence, expected struct variant VelkError::Storage"},
      {R"(["zorv"])", "refused: invalid type: sequence, expected struct variant VelkError::Zorv"},
      {R"({"kind": "storage", "variant": "upload_not_found", "data": {}})",
       "refused: invalid type: map, expected unit variant VelkStorageError::UploadNotFound"},
      {R"({"kind": "storage", "variant": {"upload_not_found": 1}})",
       "refused: invalid type: integer `1`, expected unit"},
      {R"({"kind": "storage", "variant": {}})", "refused: invalid value: map, expected map with a single key"},
      {R"({"kind": "storage", "variant": {"a": null, "b": null}})",
       "refused: invalid value: map, expected map with a single key"},
      {R"({"kind": "storage", "variant": 3})", "refused: invalid type: integer `3`, expected string or map"},
      {R"({"kind": "storage", "variant": null})", "refused: invalid type: null, expected string or map"},
      {R"({"kind": "storage", "variant": "size_invalid", "data": -1})",
       "refused: invalid value: integer `-1`, expected u64"},
      {R"({"kind": "storage", "variant": "size_invalid", "data": "42"})",
       R"(refused: invalid type: string "42", expected u64)"},
      {R"({"kind": "storage", "variant": "artifact_too_large", "data": [1, 2]})",
       "refused: invalid type: sequence, expected struct variant VelkStorageError::ArtifactTooLarge"},
      {R"({"kind": "storage", "variant": "artifact_too_large", "data": {"actual": 5}})",
       "refused: missing field `limit`"},
      {R"({"kind": "storage", "variant": "artifact_too_large", "data": {}})", "refused: missing field `actual`"},
      {R"({"kind": "storage", "variant": "backend_unavailable", "data": {"status": 65536}})",
       "refused: invalid value: integer `65536`, expected u16"},
      {R"({"kind": "storage", "variant": "backend_unavailable", "data": {"status": 503.0}})",
       "refused: invalid type: floating point `503.0`, expected u16"},
  });
}

TEST(VelkErrorRecord, AnUnknownNestedNameListsTheFamily) {
  const std::string storage = record_outcome(R"({"kind": "storage", "variant": "Backend"})");
  const std::string head = "refused: unknown variant `Backend`, expected one of `tenant_path_mismatch`, ";
  const std::string tail = "`presign_expired`, `backend_unavailable`";
  EXPECT_EQ(storage.substr(0, head.size()), head);
  EXPECT_EQ(storage.substr(storage.size() - tail.size()), tail);
  // The tag is read before the data, whichever comes first.
  const std::string zorv = record_outcome(R"({"kind": "zorv", "data": [[]], "variant": "QueryTimeout"})");
  const std::string zorv_head = "refused: unknown variant `QueryTimeout`, expected one of `davrin_role_unavailable`, ";
  EXPECT_EQ(zorv.substr(0, zorv_head.size()), zorv_head);
}

TEST(VelkErrorRecord, ZorvCarriesAnIngestServiceError) {
  expect_outcomes({
      {R"({"kind": "zorv", "variant": "wal_disk_full"})", "Zorv { error: WalDiskFull }"},
      {R"({"kind": "zorv", "data": null, "variant": "query_timeout"})", "Zorv { error: QueryTimeout }"},
      {R"({"kind": "zorv", "variant": "table_not_found", "data": {"table": "orders"}})",
       R"(Zorv { error: TableNotFound { table: "orders" } })"},
      {R"({"kind": "zorv", "variant": "redaction_failed", "data": "x"})", R"(Zorv { error: RedactionFailed("x") })"},
      {R"({"kind": "zorv", "variant": "variant_too_deep", "data": {"field": "f", "row": 1, "path": "$", "depth": 4294967295, "limit": 64}})",
       R"(Zorv { error: VariantTooDeep { field: "f", row: 1, path: "$", depth: 4294967295, limit: 64 } })"},
      {R"({"kind": "zorv", "variant": "variant_too_large", "data": {"field": "f", "row": 1, "bytes": 9, "limit": 4294967296}})",
       R"(Zorv { error: VariantTooLarge { field: "f", row: 1, bytes: 9, limit: 4294967296 } })"},
      {R"({"kind": "zorv", "variant": "invalid_physical_layout", "data": {"table": "t", "field": "sort_key", "violation": {"missing": null}}})",
       R"(Zorv { error: InvalidPhysicalLayout { table: "t", field: "sort_key", violation: "missing", column: null } })"},
      {R"({"kind": "zorv", "variant": "invalid_physical_layout", "data": {"table": "t", "field": "sort_key", "violation": "duplicate", "column": "c"}})",
       R"(Zorv { error: InvalidPhysicalLayout { table: "t", field: "sort_key", violation: "duplicate", column: "c" } })"},
      {R"({"kind": "zorv", "variant": "query_timeout", "data": {}})",
       "refused: invalid type: map, expected unit variant GandrelError::QueryTimeout"},
      {R"({"kind": "zorv", "variant": "table_not_found"})", "refused: missing field `data`"},
      {R"({"kind": "zorv", "variant": "redaction_failed"})", "refused: missing field `data`"},
      {R"({"kind": "zorv", "variant": "redaction_failed", "data": 5})",
       "refused: invalid type: integer `5`, expected a string"},
      {R"({"kind": "zorv", "variant": "table_not_found", "data": ["orders"]})",
       "refused: invalid type: sequence, expected struct variant GandrelError::TableNotFound"},
      {R"({"kind": "zorv", "variant": "variant_too_deep", "data": {"field": "f", "row": 1, "path": "$"}})",
       "refused: missing field `depth`"},
      {R"({"kind": "zorv", "variant": "variant_too_deep", "data": {"field": "f", "row": 1, "path": "$", "depth": 4294967296, "limit": 1}})",
       "refused: invalid value: integer `4294967296`, expected u32"},
      {R"({"kind": "zorv", "variant": "variant_invalid_json", "data": {"field": "f", "row": -1, "path": "$"}})",
       "refused: invalid value: integer `-1`, expected u64"},
      {R"({"kind": "zorv", "variant": "variant_invalid_json", "data": {"field": "f", "row": 3.0, "path": "$"}})",
       "refused: invalid type: floating point `3.0`, expected u64"},
      {R"({"kind": "zorv", "variant": "payload_too_large", "data": {"bytes": -1, "limit": 2}})",
       "refused: invalid value: integer `-1`, expected usize"},
      {R"({"kind": "zorv", "variant": "payload_too_large", "data": {"bytes": 1.5, "limit": 2}})",
       "refused: invalid type: floating point `1.5`, expected usize"},
      {R"({"kind": "zorv", "variant": "invalid_compaction_target", "data": {"table": "t", "bytes": -1}})",
       "refused: invalid value: integer `-1`, expected u64"},
      {R"({"kind": "zorv", "variant": "card_unresolved", "data": {"card_ref": {"name": "x"}}})",
       "refused: invalid type: map, expected a string"},
      {R"({"kind": "zorv", "variant": "invalid_physical_layout", "data": {"table": "t", "field": "SortKey", "violation": "missing"}})",
       "refused: unknown variant `SortKey`, expected one of `partition`, `granularity`, `sort_key`, "
       "`sort_direction`, `null_order`, `bloom_column`, `time_column`"},
      {R"({"kind": "zorv", "variant": "invalid_physical_layout", "data": {"table": "t", "field": "sort_key", "violation": 2}})",
       "refused: invalid type: integer `2`, expected string or map"},
  });
}

// A parsed value holds each name once, so repeated members reach the reader
// only through a buffered value (members in the order given).
std::string buffered_outcome(std::initializer_list<std::pair<std::string, Json>> members) {
  record::Content::Entries entries;
  for (const auto& [name, value] : members) {
    record::Content key(name);
    entries.emplace_back(std::move(key), record::content_from_json(value));
  }
  const record::Content body(std::move(entries));
  try {
    return velk_error_debug_text(record::read_from_buffered<VelkError>(body));
  } catch (const ReadError& failure) {
    return "refused: " + std::string(failure.what());
  }
}

TEST(VelkErrorRecord, NestedEnvelopeRefusesRepeatedMembersInTheirOrder) {
  const Json table{{"table", "t"}};
  EXPECT_EQ(buffered_outcome({{"kind", "zorv"}, {"variant", "wal_disk_full"}, {"variant", "wal_disk_full"}}),
            "refused: duplicate field `variant`");
  EXPECT_EQ(buffered_outcome({{"kind", "zorv"}, {"data", 1}, {"data", table}, {"variant", "bogus"}}),
            "refused: duplicate field `data`");
  EXPECT_EQ(buffered_outcome({{"kind", "zorv"}, {"variant", "table_not_found"}, {"data", table}, {"data", table}}),
            "refused: duplicate field `data`");
  EXPECT_EQ(buffered_outcome({{"kind", "zorv"}, {"data", table}, {"variant", "table_not_found"}, {"variant", "x"}}),
            "refused: duplicate field `variant`");
  const std::string bad_first = buffered_outcome({{"kind", "zorv"}, {"variant", "nope"}, {"variant", "wal_disk_full"}});
  EXPECT_EQ(bad_first.substr(0, 34), "refused: unknown variant `nope`, e");
  EXPECT_EQ(buffered_outcome({{"kind", "loader_io"}, {"message", "a"}, {"message", 5}}),
            "refused: duplicate field `message`");
  EXPECT_EQ(buffered_outcome({{"kind", "loader_io"}, {"message", 5}, {"message", "a"}}),
            "refused: invalid type: integer `5`, expected a string");
  EXPECT_EQ(buffered_outcome({{"kind", "zorv"}, {"data", table}, {"variant", "table_not_found"}}),
            R"(Zorv { error: TableNotFound { table: "t" } })");
}

}  // namespace
}  // namespace velk::spec
