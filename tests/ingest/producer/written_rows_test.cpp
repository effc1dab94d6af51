// The rows of a table of every column type the row writer takes, written
// one by one and concatenated into one message, hold exactly the bytes
// kept in tests/data/ingest/written_rows.arrows: nulls and absent members,
// the limits of each type, nested, repeated and unicode JSON, the large
// Variant forms and the narrow and wide integers. Each packed row is as
// large, and estimated as large, as the row built by the row batch builder.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/json/json_reader.hpp"
#include "ingest/batch/record_batch_rows.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/batch/row_batch_fixture.hpp"
#include "ingest/producer/producer_batch.hpp"
#include "ingest/producer/producer_row_writer.hpp"
#include "ingest/staging/ipc_stream_message.hpp"

namespace velk::ingest::written_rows_tests {
namespace {

using namespace velk::ingest::row_batch_fixture;  // NOLINT

ArrowType four_bytes() {
  ArrowType type = spec::table::arrow_type(ArrowTypeId::FixedSizeBinary);
  type.width = 4;
  return type;
}

const std::vector<ArrowField> kEveryType = {
    scalar("b", ArrowTypeId::Boolean),
    scalar("i8", ArrowTypeId::Int8),
    scalar("i16", ArrowTypeId::Int16),
    scalar("i32", ArrowTypeId::Int32),
    scalar("i64", ArrowTypeId::Int64),
    scalar("u8", ArrowTypeId::UInt8),
    scalar("u16", ArrowTypeId::UInt16),
    scalar("u32", ArrowTypeId::UInt32),
    scalar("u64", ArrowTypeId::UInt64),
    scalar("f32", ArrowTypeId::Float32),
    scalar("f64", ArrowTypeId::Float64),
    scalar("s", ArrowTypeId::Utf8),
    scalar("ls", ArrowTypeId::LargeUtf8),
    field("fx", four_bytes()),
    scalar("d", ArrowTypeId::Date32),
    field("tz", spec::table::arrow_timestamp(spec::table::TimeUnit::Microsecond, "UTC")),
    field("ntz", spec::table::arrow_timestamp(spec::table::TimeUnit::Microsecond, std::nullopt)),
    variant_field("v1"),
    variant_field("v2"),
};

std::string list_of(int count, const std::string& element) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += (i > 0 ? "," : "") + element;
  return text + "]";
}

std::string object_of(int count) {
  std::string text = "{";
  for (int i = count - 1; i >= 0; --i) {
    text += "\"k" + std::to_string(1000 + i) + "\":" + std::to_string(i) + (i > 0 ? "," : "");
  }
  return text + "}";
}

struct Row {
  std::string text;
  std::optional<std::string> card_uid;
  std::optional<std::string> run_id;
};

std::vector<Row> rows() {
  return {
      {R"({"b":true,"i8":127,"i16":32767,"i32":2147483647,"i64":9223372036854775807,"u8":255,"u16":65535,)"
       R"("u32":4294967295,"u64":18446744073709551615,"f32":3.4028234663852886e38,"f64":1.7976931348623157e308,)"
       R"("s":"plain","ls":"large","fx":"00ff10ab","d":"9999-12-31","tz":"2024-06-30T23:59:59.999999Z",)"
       R"("ntz":"1970-01-01T00:00:00","v1":{"b":1,"a":2},"v2":[]})",
       "card-a", "run-a"},
      {R"({"b":false,"i8":-128,"i16":-32768,"i32":-2147483648,"i64":-9223372036854775808,"u8":0,"u16":0,"u32":0,)"
       R"("u64":0,"f32":-1e-45,"f64":5e-324,"s":"","ls":"","fx":"deadbeef","d":"0001-01-01",)"
       R"("tz":"1900-03-01T00:00:00-23:59","ntz":"2262-04-11T23:47:16.854775","v1":-9223372036854775808,)"
       R"("v2":18446744073709551615})",
       std::nullopt, "run-a"},
      {R"({"b":null,"i8":null,"i16":null,"i32":null,"i64":null,"u8":null,"u16":null,"u32":null,"u64":null,)"
       R"("f32":null,"f64":null,"s":null,"ls":null,"fx":null,"d":null,"tz":null,"ntz":null,"v1":null,"v2":null})",
       "card-a", std::nullopt},
      {"{}", std::nullopt, std::nullopt},
      {"null", "card-b", "run-b"},
      {R"({"s":"\u00e9\ud83d\ude00 é😀 \"q\" \\ \/ \b\f\n\r\t\u0000\u001f","ls":")" + std::string(300, 'x') +
           R"(","v1":{"é":"ü","\u00e9x":1,"a\"b":[true,false,null],"":{},"B":"upper"},)"
           R"("v2":"a text of sixty-four bytes, one more than a short string..."})",
       "card-é", "run-😀"},
      {R"({"v1":)" + std::string(64, '[') + "7" + std::string(64, ']') +
           R"(,"v2":{"z":{"y":{"x":1},"a":2},"m":[{"z":1},{"a":[1.5,-0.0,1e2,2E-3]}]}})",
       std::nullopt, "run-b"},
      {R"({"i64":1,"i64":2,"v1":{"k":1,"k":{"j":2}},"v1":{"k":3,"a":[1,2]},"v2":{"a":1,"a":null}})", "card-b",
       std::nullopt},
      {R"({"v1":)" + list_of(300, "1") + R"(,"v2":)" + object_of(300) + "}", std::nullopt, std::nullopt},
      {R"({"v1":[0,-0,1,-1,127,128,-129,32767,32768,-32769,2147483648,-2147483649,9223372036854775808,)"
       R"(1.0,1e0,0.5e-10,-1.5E+3],"v2":1E2})",
       "card-b", "run-b"},
      {" \n { \"i8\" : 1 , \"v1\" : [ 1 , { } ] , \"v2\" : { \"a\" : [ ] } } \t", std::nullopt, "run-c"},
      {R"({"v1":true,"v2":"short","tz":"2024-01-02T03:04:05.123+05:30","d":"2024-02-29","f32":0.1,"f64":1e300})",
       "card-c", "run-c"},
      {R"({"v1":")" + std::string(1000, 'y') + R"(","v2":{"long":")" + std::string(300, 'z') + R"(","n":[1,2,3]}})",
       std::nullopt, std::nullopt},
  };
}

// The row built by the row batch builder into a one-row batch, packed as the
// admission packs it.
WrittenRow built_row(const std::vector<ArrowField>& fields, const Row& row) {
  const std::vector<std::string> texts = {row.text};
  const std::vector<RowCell> cells = row_cells(texts);
  auto columns = build_struct_columns(kEveryType, "", cells);
  if (auto* refused = std::get_if<RowBatchFailure>(&columns)) {
    ADD_FAILURE() << refused->error.what();
    return {};
  }
  auto batch =
      assemble_producer_batch(std::move(std::get<StructColumns>(columns).columns), fields, 1, row.card_uid, row.run_id);
  const RecordBatch& one = std::get<RecordBatch>(batch);
  nanoarrow::UniqueArrayView view;
  ArrowError error{};
  EXPECT_EQ(ArrowArrayViewInitFromSchema(view.get(), one.schema.get(), &error), NANOARROW_OK);
  EXPECT_EQ(ArrowArrayViewSetArray(view.get(), one.array.get(), &error), NANOARROW_OK);
  return WrittenRow{PackedRow::pack(*view.get()), batch_size_estimate(one)};
}

TEST(WrittenRows, HoldTheBytesOfTheReferenceMessage) {
  const std::vector<ArrowField> fields = producer_fields(kEveryType);
  const auto schema = producer_schema(fields);
  const auto writer = ProducerRowWriter::for_fields(fields, *schema->get());
  ASSERT_NE(writer, nullptr);
  std::vector<WrittenRow> written;
  for (const Row& row : rows()) {
    // The text as the write path hands it over, the literal null included.
    auto result = writer->write(RowCell{written.size(), row.text, false}, row.card_uid, row.run_id);
    if (auto* refused = std::get_if<RowBatchFailure>(&result)) FAIL() << refused->error.what() << "\n" << row.text;
    const WrittenRow built = built_row(fields, row);
    EXPECT_EQ(std::get<WrittenRow>(result).row.byte_size(), built.row.byte_size()) << row.text;
    EXPECT_EQ(std::get<WrittenRow>(result).estimate, built.estimate) << row.text;
    written.push_back(std::move(std::get<WrittenRow>(result)));
  }
  std::vector<const PackedRow*> packed;
  for (const WrittenRow& row : written) packed.push_back(&row.row);
  auto batch = concatenate_packed_rows(*schema->get(), packed);
  ASSERT_TRUE(std::holds_alternative<RecordBatch>(batch)) << std::get<std::string>(batch);
  const std::string stream = encode_ipc_stream_message(std::get<RecordBatch>(batch), 1 << 24);

  const std::string reference = fs::read_file(std::string(VELK_TEST_DATA_DIR) + "/ingest/written_rows.arrows");
  ASSERT_EQ(stream.size(), reference.size());
  const auto differ = std::mismatch(stream.begin(), stream.end(), reference.begin());
  EXPECT_TRUE(differ.first == stream.end()) << "first difference at byte " << (differ.first - stream.begin());
}

// The row's text is read once, as the JSON reader reads it: a refused text
// is refused as that reader refuses it even after members the table does
// not declare, and a member name with escapes keeps its decoded form while
// its value is read.
TEST(WrittenRows, ReadTheRowTextOnceAsTheJsonReaderDoes) {
  const std::vector<ArrowField> fields = producer_fields(kEveryType);
  const auto schema = producer_schema(fields);
  const auto writer = ProducerRowWriter::for_fields(fields, *schema->get());
  ASSERT_NE(writer, nullptr);
  const std::vector<std::string> refused = {
      R"({"zzz": 1, "i8": 2,})", R"({"i8": tru})",  R"({"s": "\ud800"})",
      R"({"v1": [1, 2)",         R"({"i8": 1} {})", "[" + std::string(200, '[') + std::string(201, ']'),
  };
  for (const std::string& text : refused) {
    std::string reason;
    try {
      json::parse_json_text(text);
    } catch (const ReadError& failure) {
      reason = failure.what();
    }
    ASSERT_FALSE(reason.empty()) << text;
    auto result = writer->write(RowCell{5, text, false}, std::nullopt, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<RowBatchFailure>(result)) << text;
    EXPECT_EQ(std::string(std::get<RowBatchFailure>(result).error.what()),
              "schema parse: row 5 is not valid JSON: " + reason);
  }

  const Row escaped{R"({"\u0073": "tab\there", "\u0076\u0031": {"\u006b": "\u00e9"}, "ls": "x"})", std::nullopt,
                    std::nullopt};
  auto result = writer->write(RowCell{0, escaped.text, false}, std::nullopt, std::nullopt);
  if (auto* failure = std::get_if<RowBatchFailure>(&result)) FAIL() << failure->error.what();
  std::vector<const PackedRow*> rows = {&std::get<WrittenRow>(result).row};
  const WrittenRow built = built_row(fields, escaped);
  std::vector<const PackedRow*> built_rows = {&built.row};
  auto written_batch = concatenate_packed_rows(*schema->get(), rows);
  auto built_batch = concatenate_packed_rows(*schema->get(), built_rows);
  EXPECT_EQ(encode_ipc_stream_message(std::get<RecordBatch>(written_batch), 1 << 20),
            encode_ipc_stream_message(std::get<RecordBatch>(built_batch), 1 << 20));
}

// How the write path refused the text before the writer: the JSON
// reader's refusal, else the row batch builder's; "taken" when neither.
std::string reference_outcome(const std::vector<ArrowField>& fields, const std::string& text) {
  try {
    check_json_text(text);
  } catch (const ReadError& refused) {
    return std::string("schema parse: row 0 is not valid JSON: ") + refused.what();
  }
  const std::vector<std::string> texts = {text};
  auto columns = build_struct_columns(kEveryType, "", row_cells(texts));
  if (auto* refused = std::get_if<RowBatchFailure>(&columns)) return refused->error.what();
  auto batch = assemble_producer_batch(std::move(std::get<StructColumns>(columns).columns), fields, 1, std::nullopt,
                                       std::nullopt);
  if (auto* refused = std::get_if<std::string>(&batch)) return batch_assembly_failure(*refused).what();
  return "taken";
}

// The writer skims a row and leaves its values to the columns: a row they
// refuse, or whose member comes twice, is read whole first, so that a text
// the JSON reader refuses anywhere (in an undeclared member, the first of a
// repeated one, a Variant's subtree too deep to build, a number beyond the
// double range) is refused as not JSON, and only then as the columns refuse
// it.
TEST(WrittenRows, RefuseATextTheJsonReaderRefusesBeforeTheColumnsDo) {
  const std::vector<ArrowField> fields = producer_fields(kEveryType);
  const auto schema = producer_schema(fields);
  const auto writer = ProducerRowWriter::for_fields(fields, *schema->get());
  ASSERT_NE(writer, nullptr);
  const std::string deep = std::string(70, '[') + "\"\\ud800\"" + std::string(70, ']');
  const std::vector<std::pair<std::string, bool>> texts = {
      {R"({"s": "\ud800", "s": "ok"})", true},
      {R"({"s": "\xff", "s": "ok"})", true},
      {R"({"zzz": "\ud800"})", true},
      {R"({"i8": 300, "zzz": 1e999})", true},
      {R"({"v1": )" + deep + "}", true},
      {R"({"v1": 1e999})", true},
      {"{\"v1\": {\"a\": \"\xff\"}}", true},
      {"{\"s\": \"\xff\"}", true},
      {R"({"i8": 1e999})", true},
      {R"([1, "\ud800"])", true},
      {R"({"v1": )" + std::string(127, '[') + std::string(127, ']') + "}", true},
      {R"({"v1": 123456789012345678901234567890})", false},
      {R"({"v1": )" + std::string(126, '[') + std::string(126, ']') + "}", false},
      {R"({"i8": 300, "zzz": 1})", false},
      {R"({"i8": 1, "i8": 2, "s": "\u00e9"})", false},
      {R"([1, 2])", false},
  };
  for (const auto& [text, not_json] : texts) {
    const std::string expected = reference_outcome(fields, text);
    EXPECT_EQ(expected.rfind("schema parse: row 0 is not valid JSON: ", 0) == 0, not_json) << text << "\n" << expected;
    auto result = writer->write(RowCell{0, text, false}, std::nullopt, std::nullopt);
    const std::string outcome = std::holds_alternative<RowBatchFailure>(result)
                                    ? std::string(std::get<RowBatchFailure>(result).error.what())
                                    : std::string("taken");
    EXPECT_EQ(outcome, expected) << text;
  }
}

}  // namespace
}  // namespace velk::ingest::written_rows_tests
