// A row converted straight into its packed row stages exactly what the row
// batch builder's one-row batch stages (the same estimate, the same Arrow
// IPC stream once rows are concatenated), and is refused with the same
// error; pyarrow reads the concatenated rows back in order.

#include "ingest/producer/producer_row_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "ingest/batch/record_batch_rows.hpp"
#include "ingest/batch/row_batch_builder.hpp"
#include "ingest/batch/row_batch_fixture.hpp"
#include "ingest/batch/row_members.hpp"
#include "ingest/producer/producer_batch.hpp"
#include "ingest/staging/ipc_stream_message.hpp"
#include "support/oracle.hpp"

namespace velk::ingest::producer_row_writer_tests {
namespace {

using namespace velk::ingest::row_batch_fixture;  // NOLINT
using spec::table::arrow_timestamp;
using spec::table::TimeUnit;

ArrowType fixed_size_binary(std::int32_t width) {
  ArrowType type = spec::table::arrow_type(ArrowTypeId::FixedSizeBinary);
  type.width = width;
  return type;
}

const std::vector<ArrowField> kUserFields = {
    scalar("b", ArrowTypeId::Boolean),
    scalar("i8", ArrowTypeId::Int8),
    scalar("i64", ArrowTypeId::Int64, false),
    scalar("u32", ArrowTypeId::UInt32),
    scalar("f32", ArrowTypeId::Float32),
    scalar("f64", ArrowTypeId::Float64),
    scalar("s", ArrowTypeId::Utf8),
    scalar("ls", ArrowTypeId::LargeUtf8),
    field("fx", fixed_size_binary(2)),
    scalar("d", ArrowTypeId::Date32),
    field("tz", arrow_timestamp(TimeUnit::Microsecond, "+00:00")),
    field("ntz", arrow_timestamp(TimeUnit::Microsecond, std::nullopt)),
    variant_field("v"),
};

struct Fixture {
  Fixture()
      : fields(producer_fields(kUserFields)),
        schema(producer_schema(fields)),
        writer(ProducerRowWriter::for_fields(fields, *schema->get())) {}

  // The row through the builder, as the admission of its batch packs it.
  std::variant<WrittenRow, std::string> built(const std::string& text, const std::optional<std::string>& card_uid,
                                              const std::optional<std::string>& run_id) const {
    const std::vector<std::string> texts = {text};
    const std::vector<RowCell> cells = row_cells(texts);
    auto columns = build_struct_columns(kUserFields, "", cells);
    if (auto* refused = std::get_if<RowBatchFailure>(&columns)) return std::string(refused->error.what());
    auto batch =
        assemble_producer_batch(std::move(std::get<StructColumns>(columns).columns), fields, 1, card_uid, run_id);
    if (auto* refused = std::get_if<std::string>(&batch)) return batch_assembly_failure(*refused).what();
    const RecordBatch& row = std::get<RecordBatch>(batch);
    nanoarrow::UniqueArrayView view;
    ArrowError error{};
    EXPECT_EQ(ArrowArrayViewInitFromSchema(view.get(), row.schema.get(), &error), NANOARROW_OK);
    EXPECT_EQ(ArrowArrayViewSetArray(view.get(), row.array.get(), &error), NANOARROW_OK);
    return WrittenRow{PackedRow::pack(*view.get()), batch_size_estimate(row)};
  }

  std::variant<WrittenRow, std::string> written(const std::string& text, const std::optional<std::string>& card_uid,
                                                const std::optional<std::string>& run_id) {
    const std::vector<std::string> texts = {text};
    auto result = writer->write(row_cells(texts).front(), card_uid, run_id);
    if (auto* refused = std::get_if<RowBatchFailure>(&result)) return std::string(refused->error.what());
    return std::move(std::get<WrittenRow>(result));
  }

  // The rows concatenated into one Arrow IPC stream.
  std::string stream(const std::vector<WrittenRow>& rows) const {
    std::vector<const PackedRow*> packed;
    for (const WrittenRow& row : rows) packed.push_back(&row.row);
    auto batch = concatenate_packed_rows(*schema->get(), packed);
    EXPECT_TRUE(std::holds_alternative<RecordBatch>(batch));
    return encode_ipc_stream_message(std::get<RecordBatch>(batch), 1 << 20);
  }

  std::vector<ArrowField> fields;
  std::shared_ptr<const nanoarrow::UniqueSchema> schema;
  std::unique_ptr<ProducerRowWriter> writer;
};

struct Row {
  std::string text;
  std::optional<std::string> card_uid;
  std::optional<std::string> run_id;
};

const std::vector<Row> kRows = {
    {R"({"b": true, "i8": -128, "i64": 9007199254740993, "u32": 4294967295, "f32": 0.1, "f64": -2.5e300,
         "s": "a\u00e9", "ls": "long", "fx": "beef", "d": "2024-02-29", "tz": "2024-01-02T03:04:05+02:00",
         "ntz": "2024-01-02T03:04:05.5", "v": {"k": [1, "x", null], "a": 2.5}})",
     "card-1", "run-1"},
    {R"({"i64": 0, "v": null, "s": null})", std::nullopt, "run-1"},
    {R"({"i64": 7, "i64": 8, "v": "text", "s": ""})", "card-2", std::nullopt},
    {R"( {"i64": -1, "b": false, "v": [[], {}]} )", std::nullopt, std::nullopt},
    // A repeated member's first value is read by no column; an escaped text
    // and "-0" are left to their texts.
    {R"({"i64": "x", "s": "a\"b", "i64": -0, "s": "c\u0041", "f64": -0, "i8": -0, "b": null})", std::nullopt,
     std::nullopt},
};

TEST(ProducerRowWriter, StagesWhatTheBuiltBatchStagesRowAfterRow) {
  Fixture fixture;
  ASSERT_NE(fixture.writer, nullptr);
  std::vector<WrittenRow> built;
  std::vector<WrittenRow> written;
  for (const Row& row : kRows) {
    auto from_builder = fixture.built(row.text, row.card_uid, row.run_id);
    auto from_writer = fixture.written(row.text, row.card_uid, row.run_id);
    ASSERT_TRUE(std::holds_alternative<WrittenRow>(from_builder)) << std::get<std::string>(from_builder);
    ASSERT_TRUE(std::holds_alternative<WrittenRow>(from_writer)) << std::get<std::string>(from_writer);
    EXPECT_EQ(std::get<WrittenRow>(from_writer).estimate, std::get<WrittenRow>(from_builder).estimate) << row.text;
    EXPECT_EQ(fixture.stream({std::get<WrittenRow>(from_writer)}), fixture.stream({std::get<WrittenRow>(from_builder)}))
        << row.text;
    built.push_back(std::move(std::get<WrittenRow>(from_builder)));
    written.push_back(std::move(std::get<WrittenRow>(from_writer)));
  }
  const std::string stream = fixture.stream(written);
  EXPECT_EQ(stream, fixture.stream(built));

  const velk::testing::TempInputFile file(stream);
  const velk::testing::TempInputFile program(
      "import json, sys, pyarrow as pa\n"
      "t = pa.ipc.open_stream(open(sys.argv[1], 'rb').read()).read_all()\n"
      "print(json.dumps([[r['i64'], r['s'], r['b'], r['v'] is None, r['card_uid'], r['run_id']]"
      " for r in t.to_pylist()]))\n");
  EXPECT_EQ(velk::testing::command_line("python3 " + program.path() + " " + file.path()),
            R"([[9007199254740993, "a\u00e9", true, false, "card-1", "run-1"], )"
            R"([0, null, null, true, null, "run-1"], [8, "", null, false, "card-2", null], )"
            R"([-1, null, false, false, null, null], [0, "cA", null, true, null, null]])");
}

TEST(ProducerRowWriter, RefusesARowAsTheBuilderDoes) {
  Fixture fixture;
  const std::vector<std::string> refused = {
      R"([1])",
      R"({"i64": 1, "zzz": 2})",
      R"({"i64": 1, "velk_x": 2})",
      R"({"b": true})",
      R"({"i64": null})",
      R"({"i64": 1, "i8": 128})",
      R"({"i64": 1, "fx": "BEEF"})",
      R"({"i64": 1, "d": "2023-02-29"})",
      R"({"i64": 1, "s": 5, "i8": "x"})",
      R"({"i64": 1.5})",
      R"({"i64": 1, "v": )" + std::string(65, '[') + std::string(65, ']') + "}",
      "null",
  };
  for (const std::string& text : refused) {
    auto from_builder = fixture.built(text, std::nullopt, std::nullopt);
    auto from_writer = fixture.written(text, std::nullopt, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::string>(from_builder)) << text;
    ASSERT_TRUE(std::holds_alternative<std::string>(from_writer)) << text;
    EXPECT_EQ(std::get<std::string>(from_writer), std::get<std::string>(from_builder)) << text;
  }
  // The writer is still good for the next row.
  auto next = fixture.written(kRows[1].text, std::nullopt, std::nullopt);
  auto expected = fixture.built(kRows[1].text, std::nullopt, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<WrittenRow>(next));
  EXPECT_EQ(fixture.stream({std::get<WrittenRow>(next)}), fixture.stream({std::get<WrittenRow>(expected)}));
}

TEST(ProducerRowWriter, RefusesARowThatIsNotJsonInTheJsonReadersWords) {
  Fixture fixture;
  // Each beside a column refusal that would come later.
  const std::vector<std::string> refused = {
      R"({"i64": 1, "f64": 1e400})",  R"({"i64": 1, "s": 5, "f64": 1e400})", R"({"i64": 1, "b": tru})",
      R"({"i64": 1, "s": "\ud800"})", R"({"i64": 1, "zzz": 2, "u32": 01})",  R"({"i64": 1, "i8": 128, "v": [1,]})",
  };
  for (const std::string& text : refused) {
    std::string reason;
    try {
      check_json_text(text);
    } catch (const ReadError& refusal) {
      reason = refusal.what();
    }
    ASSERT_FALSE(reason.empty()) << text;
    auto from_writer = fixture.written(text, std::nullopt, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::string>(from_writer)) << text;
    EXPECT_EQ(std::get<std::string>(from_writer), std::string(row_not_json(0, reason).what())) << text;
  }
}

TEST(ProducerRowWriter, TakesOnlyTablesOfScalarsAndVariants) {
  const std::vector<std::vector<ArrowField>> nested = {
      {scalar("n", ArrowTypeId::Int64),
       field("l", spec::table::arrow_nested(ArrowTypeId::List, {scalar("item", ArrowTypeId::Int8)}))},
      {field("s", spec::table::arrow_nested(ArrowTypeId::Struct, {scalar("c", ArrowTypeId::Int8)}))},
  };
  for (const auto& user_fields : nested) {
    const auto fields = producer_fields(user_fields);
    EXPECT_EQ(ProducerRowWriter::for_fields(fields, *producer_schema(fields)->get()), nullptr);
  }
}

}  // namespace
}  // namespace velk::ingest::producer_row_writer_tests
