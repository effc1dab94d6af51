// The rows of a write become one record batch, checked by pyarrow reading
// the IPC stream back, and the whole write is refused with the first failure
// of the earliest row that has one.

#include "ingest/batch/row_batch_builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingest/batch/record_batch.hpp"
#include "ingest/batch/row_batch_fixture.hpp"
#include "ingest/batch/scalar_column.hpp"
#include "ingest/staging/ipc_stream_message.hpp"
#include "ingest/variant/json_to_variant.hpp"
#include "support/oracle.hpp"

namespace velk::ingest::row_batch_tests {
namespace {

using namespace velk::ingest::row_batch_fixture;  // NOLINT
using spec::table::arrow_nested;
using spec::table::arrow_timestamp;
using spec::table::arrow_type;
using spec::table::TimeUnit;

ArrowType fixed_size_binary(std::int32_t width) {
  ArrowType type = arrow_type(ArrowTypeId::FixedSizeBinary);
  type.width = width;
  return type;
}

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

// The failure's display text, or "ok".
std::string outcome(const std::vector<ArrowField>& fields, const std::vector<std::string>& rows) {
  const std::vector<RowCell> cells = row_cells(rows);
  auto built = build_struct_columns(fields, "", cells);
  if (auto* failure = std::get_if<RowBatchFailure>(&built)) return failure->error.what();
  return "ok";
}

// The batch as pyarrow reads it: each field's type (with "!" when not
// nullable) and the rows as Python values, one JSON line.
std::string pyarrow_view(const std::vector<ArrowField>& fields, const std::vector<std::string>& rows) {
  const std::vector<RowCell> cells = row_cells(rows);
  auto built = build_struct_columns(fields, "", cells);
  if (auto* failure = std::get_if<RowBatchFailure>(&built)) return failure->error.what();
  auto batch = assemble_record_batch(std::move(std::get<StructColumns>(built).columns), fields,
                                     static_cast<std::int64_t>(rows.size()));
  if (auto* refused = std::get_if<std::string>(&batch)) return "assembly: " + *refused;
  const velk::testing::TempInputFile stream(encode_ipc_stream_message(std::get<RecordBatch>(batch), 1 << 20));
  const velk::testing::TempInputFile program(
      "import json, sys, datetime, pyarrow as pa\n"
      "t = pa.ipc.open_stream(open(sys.argv[1], 'rb').read()).read_all()\n"
      "def plain(v):\n"
      "  if isinstance(v, bytes): return v.hex()\n"
      "  if isinstance(v, (datetime.date, datetime.datetime)): return v.isoformat()\n"
      "  if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}\n"
      "  if isinstance(v, list): return [plain(x) for x in v]\n"
      "  if isinstance(v, tuple): return [plain(x) for x in v]\n"
      "  return v\n"
      "types = [str(f.type) + ('' if f.nullable else '!')"
      " + (' ' + f.metadata[b'ARROW:extension:name'].decode() if f.metadata else '') for f in t.schema]\n"
      "print(json.dumps([types] + plain(t.to_pylist())))\n");
  return velk::testing::command_line("python3 " + program.path() + " " + stream.path());
}

TEST(RowBatchBuilder, ScalarColumnsReadBackThroughPyarrow) {
  const std::vector<ArrowField> fields = {
      scalar("b", ArrowTypeId::Boolean),
      scalar("i8", ArrowTypeId::Int8),
      scalar("u64", ArrowTypeId::UInt64),
      scalar("f32", ArrowTypeId::Float32),
      scalar("f64", ArrowTypeId::Float64),
      scalar("s", ArrowTypeId::Utf8, false),
      scalar("ls", ArrowTypeId::LargeUtf8),
      field("fx", fixed_size_binary(4)),
      scalar("d", ArrowTypeId::Date32),
      field("ltz", arrow_timestamp(TimeUnit::Microsecond, "+00:00")),
      field("ntz", arrow_timestamp(TimeUnit::Microsecond, std::nullopt)),
  };
  const std::vector<std::string> rows = {
      R"({"b": true, "i8": 127, "u64": 18446744073709551615, "f32": 0.1, "f64": 18446744073709551616,
          "s": "a\u00e9\n", "ls": "x", "fx": "deadbeef", "d": "2024-01-15T25:99:99",
          "ltz": "2024-01-02T03:04:05.1234567+02:00", "ntz": "2024-01-02T03:04:05"})",
      R"({"s": "", "i8": -128, "d": "2024-1-5", "b": null})",
  };
  EXPECT_EQ(pyarrow_view(fields, rows),
            R"([["bool", "int8", "uint64", "float", "double", "string!", "large_string", "fixed_size_binary[4]", )"
            R"("date32[day]", "timestamp[us, tz=+00:00]", "timestamp[us]"], )"
            R"({"b": true, "i8": 127, "u64": 18446744073709551615, "f32": 0.10000000149011612, )"
            R"("f64": 1.8446744073709552e+19, "s": "a\u00e9\n", "ls": "x", "fx": "deadbeef", "d": "2024-01-15", )"
            R"("ltz": "2024-01-02T01:04:05.123456+00:00", "ntz": "2024-01-02T03:04:05"}, )"
            R"({"b": null, "i8": -128, "u64": null, "f32": null, "f64": null, "s": "", "ls": null, "fx": null, )"
            R"("d": "2024-01-05", "ltz": null, "ntz": null}])");
}

TEST(RowBatchBuilder, NestedColumnsReadBackThroughPyarrow) {
  const ArrowField entries = field(
      "entries",
      arrow_nested(ArrowTypeId::Struct, {scalar("key", ArrowTypeId::Utf8, false), scalar("value", ArrowTypeId::Int64)}),
      false);
  const std::vector<ArrowField> fields = {
      field("l", arrow_nested(ArrowTypeId::List, {scalar("item", ArrowTypeId::Int32)})),
      field("m", arrow_nested(ArrowTypeId::Map, {entries})),
      field("st", arrow_nested(ArrowTypeId::Struct,
                               {scalar("c", ArrowTypeId::Int16, false), scalar("t", ArrowTypeId::Utf8)})),
      field("tz",
            arrow_nested(ArrowTypeId::Struct, {field("utc", arrow_timestamp(TimeUnit::Microsecond, "UTC")),
                                               field("local", arrow_timestamp(TimeUnit::Microsecond, std::nullopt))})),
      variant_field("v"),
  };
  const std::vector<std::string> rows = {
      R"({"l": [1, null, 3], "m": [{"key": "k", "value": 1}], "st": {"c": 7}, "tz": "2024-05-01T10:00:00+02:00",
          "v": {"b": [null], "a": 1}})",
      R"({"l": [], "v": null})",
      "null",
  };
  const VariantBytes variant = std::get<VariantBytes>(encode_json_as_variant(R"({"a": 1, "b": [null]})"));
  EXPECT_EQ(pyarrow_view(fields, rows),
            R"([["list<item: int32>", "map<string, int64>", "struct<c: int16 not null, t: string>", )"
            R"("struct<utc: timestamp[us, tz=UTC], local: timestamp[us]>", )"
            R"("struct<metadata: binary not null, value: binary not null> arrow.parquet.variant"], )"
            R"({"l": [1, null, 3], "m": [["k", 1]], "st": {"c": 7, "t": null}, )"
            R"("tz": {"utc": "2024-05-01T08:00:00+00:00", "local": "2024-05-01T10:00:00"}, )"
            R"("v": {"metadata": ")" +
                hex(variant.metadata) + R"(", "value": ")" + hex(variant.value) +
                R"("}}, )"
                R"({"l": [], "m": null, "st": null, "tz": null, "v": null}, )"
                R"({"l": null, "m": null, "st": null, "tz": null, "v": null}])");
}

struct FailureCase {
  const char* name;
  std::vector<ArrowField> fields;
  std::vector<std::string> rows;
  std::string expected;
};

class RowBatchFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RowBatchFailures, NamesTheEarliestRow) {
  EXPECT_EQ(outcome(GetParam().fields, GetParam().rows), GetParam().expected);
}

const ArrowField kAttrs = field("attrs", arrow_nested(ArrowTypeId::Struct, {scalar("c", ArrowTypeId::Int8, false)}));
const std::string kMismatch = "value does not match the column type";

INSTANTIATE_TEST_SUITE_P(
    Cases, RowBatchFailures,
    ::testing::Values(
        FailureCase{"NotAnObject",
                    {scalar("a", ArrowTypeId::Int8)},
                    {"[1, 2]"},
                    "schema parse: row 0 row: value is not a JSON object"},
        FailureCase{"NestedNotAnObject",
                    {kAttrs},
                    {R"({"attrs": [1, 2]})"},
                    "schema parse: row 0 field `attrs`: value is not a JSON object"},
        FailureCase{"NonNullable",
                    {scalar("a", ArrowTypeId::Int8, false)},
                    {"{}", R"({"a": null})"},
                    "schema parse: row 0 field `a`: null/absent value on a non-nullable column"},
        FailureCase{"NullRowIsExempt", {scalar("a", ArrowTypeId::Int8, false)}, {"null"}, "ok"},
        FailureCase{"AbsentParentIsExempt", {kAttrs}, {"{}"}, "ok"},
        FailureCase{"PresentParentIsNot",
                    {kAttrs},
                    {R"({"attrs": {}})"},
                    "schema parse: row 0 field `attrs.c`: null/absent value on a non-nullable column"},
        FailureCase{"LastDuplicateWins", {scalar("a", ArrowTypeId::Int8)}, {R"({"a": "x", "a": 2})"}, "ok"},
        FailureCase{"Reserved",
                    {scalar("a", ArrowTypeId::Int8)},
                    {R"({"run_id": 1})"},
                    "reserved column: payload key `run_id` is reserved"},
        FailureCase{"ReservedPrefix",
                    {scalar("a", ArrowTypeId::Int8)},
                    {R"({"velk_x": 1})"},
                    "reserved column: payload key `velk_x` is reserved"},
        FailureCase{"CaseMatters",
                    {scalar("a", ArrowTypeId::Int8)},
                    {R"({"Run_ID": 1})"},
                    "gandrel contract refused: undeclared field Run_ID in row 0"},
        FailureCase{"NestedReservedIsUndeclared",
                    {kAttrs},
                    {R"({"attrs": {"c": 1, "run_id": 1}})"},
                    "gandrel contract refused: undeclared field attrs.run_id in row 0"},
        FailureCase{"Int8TooLarge",
                    {scalar("a", ArrowTypeId::Int8)},
                    {R"({"a": 128})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"Int8Fraction",
                    {scalar("a", ArrowTypeId::Int8)},
                    {R"({"a": 1.0})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"UInt8Negative",
                    {scalar("a", ArrowTypeId::UInt8)},
                    {R"({"a": -1})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"UInt8TooLarge",
                    {scalar("a", ArrowTypeId::UInt8)},
                    {R"({"a": 256})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"Int64Overflow",
                    {scalar("a", ArrowTypeId::Int64)},
                    {R"({"a": 9223372036854775808})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"UInt64Overflow",
                    {scalar("a", ArrowTypeId::UInt64)},
                    {R"({"a": 18446744073709551616})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"IntegerAsString",
                    {scalar("a", ArrowTypeId::Int32)},
                    {R"({"a": "5"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"BooleanAsString",
                    {scalar("a", ArrowTypeId::Boolean)},
                    {R"({"a": "true"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"HexInCapitals",
                    {field("a", fixed_size_binary(4))},
                    {R"({"a": "DEADBEEF"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"DateWithSlashes",
                    {scalar("a", ArrowTypeId::Date32)},
                    {R"({"a": "2024/01/15"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"DateNegativeYear",
                    {scalar("a", ArrowTypeId::Date32)},
                    {R"({"a": "-0044-03-15"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        // Days past the end of their month are refused, not rolled over.
        FailureCase{"DateThatDoesNotExist",
                    {scalar("a", ArrowTypeId::Date32)},
                    {R"({"a": "2024-02-30"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"LeapDay", {scalar("a", ArrowTypeId::Date32)}, {R"({"a": "2024-02-29"})"}, "ok"},
        FailureCase{"LtzWithoutOffset",
                    {field("a", arrow_timestamp(TimeUnit::Microsecond, "UTC"))},
                    {R"({"a": "2024-01-02T03:04:05"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"LtzEpochNumber",
                    {field("a", arrow_timestamp(TimeUnit::Microsecond, "UTC"))},
                    {R"({"a": 1700000000})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"NtzWithZ",
                    {field("a", arrow_timestamp(TimeUnit::Microsecond, std::nullopt))},
                    {R"({"a": "2024-01-02T03:04:05Z"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"NtzWithSpace",
                    {field("a", arrow_timestamp(TimeUnit::Microsecond, std::nullopt))},
                    {R"({"a": "2024-01-02 03:04:05"})"},
                    "schema parse: row 0 field `a`: " + kMismatch},
        FailureCase{"Unsupported",
                    {scalar("a", ArrowTypeId::Int8), scalar("bin", ArrowTypeId::Binary)},
                    {"{}", R"({"a": 1})"},
                    "schema parse: row conversion does not support column type Binary for field `bin`"},
        FailureCase{"UnsupportedWithoutRows",
                    {scalar("bin", ArrowTypeId::Binary)},
                    {},
                    "schema parse: row conversion does not support column type Binary for field `bin`"},
        FailureCase{"UnsupportedTimestampUnit",
                    {field("t", arrow_timestamp(TimeUnit::Millisecond, std::nullopt))},
                    {},
                    "schema parse: row conversion does not support column type Timestamp(Millisecond, None) "
                    "for field `t`"},
        FailureCase{
            "MapGivenAnObject",
            {field("m", arrow_nested(ArrowTypeId::Map,
                                     {field("entries",
                                            arrow_nested(ArrowTypeId::Struct, {scalar("key", ArrowTypeId::Utf8, false),
                                                                               scalar("value", ArrowTypeId::Int64)}),
                                            false)}))},
            {R"({"m": {"k": 1}})"},
            "schema parse: row 0 field `m`: value is not a JSON array"},
        FailureCase{"ListElementNonNullable",
                    {field("l", arrow_nested(ArrowTypeId::List, {scalar("item", ArrowTypeId::Int32, false)}))},
                    {R"({"l": [1, null]})"},
                    "schema parse: row 0 field `l`: null/absent value on a non-nullable column"},
        FailureCase{"VariantInvalidJson",
                    {variant_field("v")},
                    {"{}", R"({"v": {"a": [1, 1e999]}})"},
                    "gandrel contract refused: Variant double value out of range in field v row 1 at /a/1"},
        FailureCase{"EarlierRowWinsOverEarlierColumn",
                    {scalar("a", ArrowTypeId::Int8), scalar("b", ArrowTypeId::Int8)},
                    {R"({"a": 1})", R"({"b": "x"})", R"({"zzz": 1})"},
                    "schema parse: row 1 field `b`: " + kMismatch},
        FailureCase{"NonNullableBeforeMismatchOfOneRow",
                    {scalar("a", ArrowTypeId::Int8, false), scalar("b", ArrowTypeId::Int8)},
                    {R"({"a": 1})", R"({"b": "x"})"},
                    "schema parse: row 1 field `a`: null/absent value on a non-nullable column"},
        FailureCase{"ReadFailureOfAnEarlierRow",
                    {scalar("a", ArrowTypeId::Int8)},
                    {R"({"zzz": 1})", R"({"a": "x"})"},
                    "gandrel contract refused: undeclared field zzz in row 0"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST(RowBatchBuilder, ZeroRowsGiveOneEmptyArrayPerColumn) {
  const std::vector<ArrowField> fields = {scalar("a", ArrowTypeId::Int8), variant_field("v")};
  EXPECT_EQ(pyarrow_view(fields, {}),
            R"([["int8", "struct<metadata: binary not null, value: binary not null> arrow.parquet.variant"]])");
}

TEST(RowBatchBuilder, DaysFromCivilDates) {
  EXPECT_EQ(read_date32_days("2024-01-15"), 19737);
  EXPECT_EQ(read_date32_days("2000-03-01"), 11017);
  EXPECT_EQ(read_date32_days("1969-12-31"), -1);
  EXPECT_EQ(read_date32_days("+2024-+01-15 x"), 19737);
  EXPECT_EQ(read_date32_days("2023-02-29"), std::nullopt);
  EXPECT_EQ(read_date32_days("99999999-01-01"), std::nullopt);
  EXPECT_EQ(read_date32_days("2024-01"), std::nullopt);
  EXPECT_EQ(read_date32_days("2024-01-15-3"), std::nullopt);
}

TEST(RowBatchBuilder, ReservedNames) {
  for (const char* name : {"velk_", "velk_anything", "run_id", "sub_principal_id", "act_principal_id", "card_uid"}) {
    EXPECT_TRUE(is_reserved_column_name(name)) << name;
  }
  for (const char* name : {"Run_ID", "velk", "VELK_x", "run_id2", ""})
    EXPECT_FALSE(is_reserved_column_name(name)) << name;
}

}  // namespace
}  // namespace velk::ingest::row_batch_tests
