#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/record/record.hpp"
#include "spec/error/gandrel_error.hpp"
#include "spec/error/nested_error_record.hpp"

namespace velk::spec {
namespace {

struct GandrelCase {
  GandrelErrorKind kind;
  std::vector<ErrorFieldValue> data;
  std::string_view code;
  std::uint16_t status;
  std::string_view message;
  std::string_view json;
};

TEST(GandrelError, EveryKindWithDataHasItsCodeStatusMessageAndJsonForm) {
  const std::vector<GandrelCase> cases = {
      {GandrelErrorKind::IngestAuthentication,
       {"message-ingest"},
       "VELK_ZORV_401_INGEST_AUTH",
       401,
       "ingest authentication failed: message-ingest",
       R"({"variant":"ingest_authentication","data":{"message":"message-ingest"}})"},
      {GandrelErrorKind::IngestProtocol,
       {"message-ingest"},
       "VELK_ZORV_400_INGEST_PROTO",
       400,
       "ingest request validation failed: message-ingest",
       R"({"variant":"ingest_protocol","data":{"message":"message-ingest"}})"},
      {GandrelErrorKind::SchemaParse,
       {"detail-schema"},
       "VELK_ZORV_400_SCHEMA_PARSE",
       400,
       "schema parse failed: detail-schema",
       R"({"variant":"schema_parse","data":{"detail":"detail-schema"}})"},
      {GandrelErrorKind::VariantInvalidJson,
       {"field-varian", 900u, "path-varian"},
       "VELK_ZORV_400_VARIANT_INVALID_JSON",
       400,
       "invalid Variant JSON in field field-varian row 900 at path-varian",
       R"({"variant":"variant_invalid_json","data":{"field":"field-varian","row":900,"path":"path-varian"}})"},
      {GandrelErrorKind::VariantNumericOutOfRange,
       {"field-varian", 900u, "path-varian", "numeric_kind-varian"},
       "VELK_ZORV_400_VARIANT_NUMERIC_OUT_OF_RANGE",
       400,
       "Variant numeric_kind-varian value out of range in field field-varian row 900 at path-varian",
       R"({"variant":"variant_numeric_out_of_range","data":{"field":"field-varian","row":900,"path":"path-varian","numeric_kind":"numeric_kind-varian"}})"},
      {GandrelErrorKind::VariantTooDeep,
       {"field-varian", 900u, "path-varian", 500u, 7u},
       "VELK_ZORV_400_VARIANT_TOO_DEEP",
       400,
       "Variant value in field field-varian row 900 nests 500 levels, limit 7 at path-varian",
       R"({"variant":"variant_too_deep","data":{"field":"field-varian","row":900,"path":"path-varian","depth":500,"limit":7}})"},
      {GandrelErrorKind::VariantTooLarge,
       {"field-varian", 900u, 500u, 7u},
       "VELK_ZORV_413_VARIANT_TOO_LARGE",
       413,
       "Variant value in field field-varian row 900 encodes 500 bytes, limit 7",
       R"({"variant":"variant_too_large","data":{"field":"field-varian","row":900,"bytes":500,"limit":7}})"},
      {GandrelErrorKind::UndeclaredField,
       {"field-undecl", 900u},
       "VELK_ZORV_400_GANDREL_UNDECLARED_FIELD",
       400,
       "undeclared field field-undecl in row 900",
       R"({"variant":"undeclared_field","data":{"field":"field-undecl","row":900}})"},
      {GandrelErrorKind::UnsupportedType,
       {"field-unsupp", "data_type-unsupp"},
       "VELK_ZORV_400_GANDREL_UNSUPPORTED_TYPE",
       400,
       "unsupported type data_type-unsupp for field field-unsupp",
       R"({"variant":"unsupported_type","data":{"field":"field-unsupp","data_type":"data_type-unsupp"}})"},
      {GandrelErrorKind::ReservedColumn,
       {"column-reserv"},
       "VELK_ZORV_400_GANDREL_RESERVED_COLUMN",
       400,
       "reserved system column: column-reserv",
       R"({"variant":"reserved_column","data":{"column":"column-reserv"}})"},
      {GandrelErrorKind::ReservedBuiltinWriteDenied,
       {"table-reserv"},
       "VELK_ZORV_403_GANDREL_RESERVED_BUILTIN_WRITE",
       403,
       "write to reserved built-in table denied: table-reserv",
       R"({"variant":"reserved_builtin_write_denied","data":{"table":"table-reserv"}})"},
      {GandrelErrorKind::TenantIsolationColumnMissing,
       {"table-tenant"},
       "VELK_ZORV_400_GANDREL_TENANT_ISOLATION_COLUMN_MISSING",
       400,
       "table missing data_tenant_id managed column: table-tenant",
       R"({"variant":"tenant_isolation_column_missing","data":{"table":"table-tenant"}})"},
      {GandrelErrorKind::CardUnresolved,
       {"card_ref-card_u"},
       "VELK_ZORV_403_CARD_UNRESOLVED",
       403,
       "card_ref cannot be resolved: card_ref-card_u",
       R"({"variant":"card_unresolved","data":{"card_ref":"card_ref-card_u"}})"},
      {GandrelErrorKind::TableNotFound,
       {"table-table_"},
       "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND",
       404,
       "gandrel table not found: table-table_",
       R"({"variant":"table_not_found","data":{"table":"table-table_"}})"},
      {GandrelErrorKind::FingerprintMismatch,
       {"table-finger"},
       "VELK_ZORV_409_GANDREL_FINGERPRINT_MISMATCH",
       409,
       "schema fingerprint mismatch for table: table-finger",
       R"({"variant":"fingerprint_mismatch","data":{"table":"table-finger"}})"},
      {GandrelErrorKind::CommitConflict,
       {"table-commit"},
       "VELK_ZORV_409_GANDREL_COMMIT_CONFLICT",
       409,
       "concurrent commit conflict for table: table-commit",
       R"({"variant":"commit_conflict","data":{"table":"table-commit"}})"},
      {GandrelErrorKind::DuplicateFailedBatch,
       {"batch_id-duplic"},
       "VELK_ZORV_409_GANDREL_DUPLICATE_FAILED_BATCH",
       409,
       "duplicate failed batch: batch_id-duplic",
       R"({"variant":"duplicate_failed_batch","data":{"batch_id":"batch_id-duplic"}})"},
      {GandrelErrorKind::StreamMismatch,
       {"requested-stream", "actual-stream"},
       "VELK_ZORV_409_STREAM_MISMATCH",
       409,
       "live-tail stream mismatch: requested=requested-stream, actual=actual-stream",
       R"({"variant":"stream_mismatch","data":{"requested":"requested-stream","actual":"actual-stream"}})"},
      {GandrelErrorKind::MetadataMismatch,
       {"detail-metada"},
       "VELK_ZORV_500_GANDREL_METADATA_MISMATCH",
       500,
       "catalog metadata inconsistency: detail-metada",
       R"({"variant":"metadata_mismatch","data":{"detail":"detail-metada"}})"},
      {GandrelErrorKind::CatalogUnreachable,
       {"detail-catalo"},
       "VELK_ZORV_503_GANDREL_CATALOG_UNREACHABLE",
       503,
       "OLAP catalog unreachable: detail-catalo",
       R"({"variant":"catalog_unreachable","data":{"detail":"detail-catalo"}})"},
      {GandrelErrorKind::StorageUnreachable,
       {"detail-storag"},
       "VELK_ZORV_503_GANDREL_STORAGE_UNREACHABLE",
       503,
       "OLAP object storage unreachable: detail-storag",
       R"({"variant":"storage_unreachable","data":{"detail":"detail-storag"}})"},
      {GandrelErrorKind::WriterUnavailable,
       {"table-writer"},
       "VELK_ZORV_503_GANDREL_WRITER_UNAVAILABLE",
       503,
       "writer unavailable for table: table-writer",
       R"({"variant":"writer_unavailable","data":{"table":"table-writer"}})"},
      {GandrelErrorKind::QueryInvalidSql,
       {"detail-query_"},
       "VELK_ZORV_400_QUERY_INVALID_SQL",
       400,
       "invalid or unsupported query SQL: detail-query_",
       R"({"variant":"query_invalid_sql","data":{"detail":"detail-query_"}})"},
      {GandrelErrorKind::PayloadTooLarge,
       {900u, 500u},
       "VELK_ZORV_413_PAYLOAD_TOO_LARGE",
       413,
       "ingest payload too large: 900 bytes exceeds the 500 byte limit",
       R"({"variant":"payload_too_large","data":{"bytes":900,"limit":500}})"},
      {GandrelErrorKind::Internal,
       {"detail-intern"},
       "VELK_ZORV_500_GANDREL_INTERNAL",
       500,
       "internal gandrel failure: detail-intern",
       R"({"variant":"internal","data":{"detail":"detail-intern"}})"},
      {GandrelErrorKind::SchemaDrift,
       {"detail-schema"},
       "VELK_ZORV_500_SCHEMA_DRIFT",
       500,
       "domain table schema fingerprint drift: detail-schema",
       R"({"variant":"schema_drift","data":{"detail":"detail-schema"}})"},
      {GandrelErrorKind::PhysicalDrift,
       {"detail-physic"},
       "VELK_ZORV_500_PHYSICAL_DRIFT",
       500,
       "domain table physical schema drift: detail-physic",
       R"({"variant":"physical_drift","data":{"detail":"detail-physic"}})"},
      {GandrelErrorKind::IcebergMissing,
       {"detail-iceber"},
       "VELK_ZORV_500_ICEBERG_MISSING",
       500,
       "domain table Iceberg table missing: detail-iceber",
       R"({"variant":"iceberg_missing","data":{"detail":"detail-iceber"}})"},
      {GandrelErrorKind::RedactionFailed,
       {"text-redact"},
       "VELK_ZORV_500_REDACTION_FAILED",
       500,
       "write-path redaction failed: text-redact",
       R"({"variant":"redaction_failed","data":"text-redact"})"},
      {GandrelErrorKind::TraceNotFound,
       {"trace_id-trace_"},
       "VELK_ZORV_404_TRACE_NOT_FOUND",
       404,
       "trace not found: trace_id-trace_",
       R"({"variant":"trace_not_found","data":{"trace_id":"trace_id-trace_"}})"},
      {GandrelErrorKind::FilterInvalid,
       {"detail-filter"},
       "VELK_ZORV_400_FILTER_INVALID",
       400,
       "query filter invalid: detail-filter",
       R"({"variant":"filter_invalid","data":{"detail":"detail-filter"}})"},
      {GandrelErrorKind::IngestBusy,
       {"table-ingest"},
       "VELK_ZORV_429_INGEST_BUSY",
       429,
       "ingest writer busy: table-ingest",
       R"({"variant":"ingest_busy","data":{"table":"table-ingest"}})"},
      {GandrelErrorKind::OtlpRequestMalformed,
       {"table-otlp_r", "detail-otlp_r"},
       "VELK_ZORV_400_OTLP_REQUEST_MALFORMED",
       400,
       "OTLP request body malformed for table table-otlp_r: detail-otlp_r",
       R"({"variant":"otlp_request_malformed","data":{"table":"table-otlp_r","detail":"detail-otlp_r"}})"},
      {GandrelErrorKind::InvalidPhysicalLayout,
       {"table-invali", LayoutField::BloomColumn, LayoutViolation::UnknownColumn, "column-invali"},
       "VELK_ZORV_400_GANDREL_INVALID_PHYSICAL_LAYOUT",
       400,
       "invalid physical layout for table table-invali: BloomColumn/UnknownColumn",
       R"({"variant":"invalid_physical_layout","data":{"table":"table-invali","field":"bloom_column","violation":"unknown_column","column":"column-invali"}})"},
      {GandrelErrorKind::PhysicalLayoutMismatch,
       {"table-physic"},
       "VELK_ZORV_409_GANDREL_LAYOUT_MISMATCH",
       409,
       "physical layout mismatch for table: table-physic",
       R"({"variant":"physical_layout_mismatch","data":{"table":"table-physic"}})"},
      {GandrelErrorKind::InvalidCompactionTarget,
       {"table-invali", 900u},
       "VELK_ZORV_400_GANDREL_INVALID_COMPACTION_TARGET",
       400,
       "invalid compaction target file size 900 for table table-invali",
       R"({"variant":"invalid_compaction_target","data":{"table":"table-invali","bytes":900}})"},
      {GandrelErrorKind::CompactionTargetMismatch,
       {"table-compac"},
       "VELK_ZORV_409_GANDREL_COMPACTION_TARGET_MISMATCH",
       409,
       "compaction target mismatch for table: table-compac",
       R"({"variant":"compaction_target_mismatch","data":{"table":"table-compac"}})"},
      {GandrelErrorKind::CompactionTypeMismatch,
       {"table-compac"},
       "VELK_ZORV_409_GANDREL_COMPACTION_TYPE_MISMATCH",
       409,
       "compaction type mismatch for table: table-compac",
       R"({"variant":"compaction_type_mismatch","data":{"table":"table-compac"}})"},
  };
  ASSERT_EQ(cases.size(), 38u);
  for (const GandrelCase& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    const GandrelError error(c.kind, c.data);
    EXPECT_EQ(gandrel_error_code_str(error), c.code);
    EXPECT_EQ(gandrel_error_http_status(error), c.status);
    EXPECT_EQ(gandrel_error_to_string(error), c.message);
    EXPECT_EQ(gandrel_error_to_json(error).dump(), c.json);
  }
}

TEST(GandrelError, PublishedExamplesKeepMemberOrderAndMessageOrder) {
  const struct {
    GandrelError error;
    std::string_view message;
    std::string_view json;
  } cases[] = {
      {GandrelError(GandrelErrorKind::IngestAuthentication, {"token expired"}),
       "ingest authentication failed: token expired",
       R"({"variant":"ingest_authentication","data":{"message":"token expired"}})"},
      {GandrelError(GandrelErrorKind::RedactionFailed, {"x"}), "write-path redaction failed: x",
       R"({"variant":"redaction_failed","data":"x"})"},
      {GandrelError(GandrelErrorKind::VariantTooDeep, {"payload", 3, "$.a", 65, 64}),
       "Variant value in field payload row 3 nests 65 levels, limit 64 at $.a",
       R"({"variant":"variant_too_deep","data":{"field":"payload","row":3,"path":"$.a","depth":65,"limit":64}})"},
      {GandrelError(GandrelErrorKind::VariantNumericOutOfRange, {"f", 0, "p", "n"}),
       "Variant n value out of range in field f row 0 at p",
       R"({"variant":"variant_numeric_out_of_range","data":{"field":"f","row":0,"path":"p","numeric_kind":"n"}})"},
      {GandrelError(GandrelErrorKind::InvalidPhysicalLayout,
                    {"t", LayoutField::SortKey, LayoutViolation::TooManyKeys, std::nullopt}),
       "invalid physical layout for table t: SortKey/TooManyKeys",
       R"({"variant":"invalid_physical_layout","data":{"table":"t","field":"sort_key","violation":"too_many_keys","column":null}})"},
      {GandrelError(GandrelErrorKind::InvalidCompactionTarget, {"t", 100}),
       "invalid compaction target file size 100 for table t",
       R"({"variant":"invalid_compaction_target","data":{"table":"t","bytes":100}})"},
      {GandrelError(GandrelErrorKind::PayloadTooLarge, {900, 500}),
       "ingest payload too large: 900 bytes exceeds the 500 byte limit",
       R"({"variant":"payload_too_large","data":{"bytes":900,"limit":500}})"},
      {GandrelError(GandrelErrorKind::TableNotFound, {"events"}), "gandrel table not found: events",
       R"({"variant":"table_not_found","data":{"table":"events"}})"},
      {GandrelError(GandrelErrorKind::DavrinRoleUnavailable), "Davrin role unavailable",
       R"({"variant":"davrin_role_unavailable"})"},
      {GandrelError(GandrelErrorKind::QueryForbidden), "query forbidden", R"({"variant":"query_forbidden"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.message));
    EXPECT_EQ(gandrel_error_to_string(c.error), c.message);
    EXPECT_EQ(gandrel_error_to_json(c.error).dump(), c.json);
  }
}

TEST(GandrelError, StatusesOfKindsWithoutData) {
  const std::pair<GandrelErrorKind, std::uint16_t> cases[] = {
      {GandrelErrorKind::DavrinRoleUnavailable, 503},      {GandrelErrorKind::WalDiskFull, 507},
      {GandrelErrorKind::PageSnapshotExpired, 410},        {GandrelErrorKind::NoActiveTable, 412},
      {GandrelErrorKind::QueryMemoryRequestTooLarge, 422}, {GandrelErrorKind::QueryTimeout, 504},
  };
  for (const auto& [kind, status] : cases) {
    EXPECT_EQ(gandrel_error_http_status(GandrelError(kind)), status) << GandrelError::entry_of(kind).variant_name;
  }
  EXPECT_EQ(gandrel_error_title(GandrelError(GandrelErrorKind::DavrinRoleUnavailable)), "Davrin role unavailable");
}

TEST(GandrelError, TitlesAndRemediationsAreDistinct) {
  std::set<std::string_view> titles;
  std::set<std::string_view> remediations;
  std::size_t unit_kinds = 0;
  for (const NestedErrorEntry& entry : GandrelError::entries()) {
    titles.insert(entry.title);
    remediations.insert(entry.remediation);
    if (entry.data.empty()) ++unit_kinds;
  }
  EXPECT_EQ(titles.size(), 65u);
  EXPECT_EQ(remediations.size(), 65u);
  EXPECT_EQ(unit_kinds, 27u);
}

TEST(GandrelError, RefusesDataThatDoesNotFitTheKind) {
  EXPECT_THROW(GandrelError(GandrelErrorKind::VariantTooDeep, {"payload", 3, "$.a", 65}), std::invalid_argument);
  EXPECT_THROW(GandrelError(GandrelErrorKind::VariantTooDeep, {"payload", 3, "$.a", 5'000'000'000u, 64}),
               std::invalid_argument);
  EXPECT_THROW(GandrelError(GandrelErrorKind::InvalidPhysicalLayout,
                            {"t", LayoutViolation::Missing, LayoutField::SortKey, std::nullopt}),
               std::invalid_argument);
  EXPECT_THROW(GandrelError(GandrelErrorKind::TableNotFound, {std::nullopt}), std::invalid_argument);
}

TEST(GandrelError, LayoutValuesHaveWireAndDisplayNames) {
  const std::pair<LayoutField, std::string_view> fields[] = {
      {LayoutField::Partition, "partition"},   {LayoutField::Granularity, "granularity"},
      {LayoutField::SortKey, "sort_key"},      {LayoutField::SortDirection, "sort_direction"},
      {LayoutField::NullOrder, "null_order"},  {LayoutField::BloomColumn, "bloom_column"},
      {LayoutField::TimeColumn, "time_column"}};
  for (const auto& [field, wire] : fields) {
    EXPECT_EQ(layout_field_wire_name(field), wire);
  }
  EXPECT_EQ(fmt_layout_field_name(LayoutField::NullOrder), "NullOrder");
  EXPECT_EQ(fmt_layout_violation_name(LayoutViolation::UnsupportedValue), "UnsupportedValue");
  EXPECT_EQ(layout_violation_wire_name(LayoutViolation::UnsupportedColumn), "unsupported_column");
  const GandrelError layout(GandrelErrorKind::InvalidPhysicalLayout,
                            {"t", LayoutField::TimeColumn, LayoutViolation::Missing, "ts"});
  EXPECT_EQ(layout.field("column").text(), "ts");
  EXPECT_EQ(gandrel_error_to_string(layout), "invalid physical layout for table t: TimeColumn/Missing");
}

// The reader's outcome for a details text: the record's debug form, or
// "refused".
std::string gandrel_details_outcome(std::string_view text) {
  try {
    const Json details = json::parse_json_text(text);
    record::ParsedSource source(details, record::Form::Parsed, record::kJsonFlavour);
    return read_gandrel_error_record(source).debug_form();
  } catch (const ReadError&) {
    return "refused";
  }
}

TEST(GandrelError, DetailsReadInEitherMemberOrderOrAsAPair) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"variant": "table_not_found", "data": {"table": "t"}})", R"(TableNotFound { table: "t" })"},
      {R"({"data": {"table": "t"}, "variant": "table_not_found"})", R"(TableNotFound { table: "t" })"},
      {R"(["table_not_found", {"table": "t"}])", R"(TableNotFound { table: "t" })"},
      {R"({"variant": "table_not_found", "data": {"table": "t", "extra": 1}})", R"(TableNotFound { table: "t" })"},
      {R"({"variant": "query_timeout"})", "QueryTimeout"},
      {R"({"variant": "query_timeout", "data": null})", "QueryTimeout"},
      {R"(["query_timeout", null])", "QueryTimeout"},
      {R"({"variant": {"internal": null}, "data": {"detail": "x"}})", R"(Internal { detail: "x" })"},
      {R"({"variant": "redaction_failed", "data": "x"})", R"(RedactionFailed("x"))"},
      {R"({"variant": "invalid_physical_layout", "data": {"table": "t", "field": {"sort_key": null}, "violation": "too_many_keys"}})",
       R"(InvalidPhysicalLayout { table: "t", field: "sort_key", violation: "too_many_keys", column: null })"},
      {R"({"variant": "invalid_physical_layout", "data": {"table": "t", "field": "sort_key", "violation": "too_many_keys", "column": null}})",
       R"(InvalidPhysicalLayout { table: "t", field: "sort_key", violation: "too_many_keys", column: null })"},
      {R"({"variant": "query_timeout", "data": {}})", "refused"},
      {R"({"variant": "internal"})", "refused"},
      {R"({"data": {"detail": "x"}})", "refused"},
      {R"({})", "refused"},
      {R"({"variant": {"internal": 1}, "data": {"detail": "x"}})", "refused"},
      {R"({"variant": {"query_timeout": {}}})", "refused"},
      {R"({"variant": {}, "data": {"detail": "x"}})", "refused"},
      {R"({"variant": 7, "data": {"detail": "x"}})", "refused"},
      {R"({"variant": "no_such_kind"})", "refused"},
      {R"(["table_not_found"])", "refused"},
      {R"(["query_timeout"])", "refused"},
      {R"([])", "refused"},
      {R"(["table_not_found", {"table": "t"}, 1])", "refused"},
      {R"([{"table_not_found": null}, {"table": "t"}])", "refused"},
      {R"({"variant": "table_not_found", "data": ["t"]})", "refused"},
      {R"({"data": ["t"], "variant": "table_not_found"})", "refused"},
      {R"({"variant": "redaction_failed", "data": {"detail": "x"}})", "refused"},
      {R"({"variant": "variant_too_deep", "data": {"field": "f", "row": 1, "path": "$", "depth": 4294967296, "limit": 1}})",
       "refused"},
      {R"({"variant": "variant_invalid_json", "data": {"field": "f", "row": -1, "path": "$"}})", "refused"},
      {R"({"variant": "variant_invalid_json", "data": {"field": "f", "row": 1.5, "path": "$"}})", "refused"},
      {R"({"variant": "payload_too_large", "data": {"bytes": -1, "limit": 2}})", "refused"},
      {R"({"variant": "invalid_physical_layout", "data": {"table": "t", "field": "sort", "violation": "missing"}})",
       "refused"},
      {R"("table_not_found")", "refused"},
      {R"(5)", "refused"},
      {R"(true)", "refused"},
      {R"(null)", "refused"},
  };
  for (const auto& [text, outcome] : cases) EXPECT_EQ(gandrel_details_outcome(text), outcome) << text;
}

}  // namespace
}  // namespace velk::spec
