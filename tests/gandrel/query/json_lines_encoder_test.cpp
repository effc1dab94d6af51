// The JSON lines of a query answer's record batch.

#include "gandrel/query/json_lines_encoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace velk::gandrel {
namespace {

void check_batch_step(ArrowErrorCode code, const ArrowError& error) { ASSERT_EQ(code, NANOARROW_OK) << error.message; }

struct TimestampColumn {
  const char* name;
  ArrowTimeUnit unit;
  const char* zone;  // nullptr: a wall-clock time
};

// One timestamp column of each kind, every one holding `values` row by row.
ingest::RecordBatch timestamp_batch(const std::vector<TimestampColumn>& columns,
                                    const std::vector<std::int64_t>& values) {
  ingest::RecordBatch batch;
  ArrowError error{};
  ArrowSchema* schema = batch.schema.get();
  ArrowSchemaInit(schema);
  check_batch_step(ArrowSchemaSetTypeStruct(schema, static_cast<std::int64_t>(columns.size())), error);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    check_batch_step(
        ArrowSchemaSetTypeDateTime(schema->children[i], NANOARROW_TYPE_TIMESTAMP, columns[i].unit, columns[i].zone),
        error);
    check_batch_step(ArrowSchemaSetName(schema->children[i], columns[i].name), error);
  }
  ArrowArray* array = batch.array.get();
  check_batch_step(ArrowArrayInitFromSchema(array, schema, &error), error);
  check_batch_step(ArrowArrayStartAppending(array), error);
  for (const std::int64_t value : values) {
    for (std::size_t i = 0; i < columns.size(); ++i)
      check_batch_step(ArrowArrayAppendInt(array->children[i], value), error);
    check_batch_step(ArrowArrayFinishElement(array), error);
  }
  check_batch_step(ArrowArrayFinishBuildingDefault(array, &error), error);
  return batch;
}

std::string json_lines(const ingest::RecordBatch& batch) {
  std::string written;
  std::string buffer;
  write_json_lines(batch, buffer, 1 << 20, [&](std::string& pending) {
    written += pending;
    pending.clear();
  });
  return written;
}

// The ends of the 64-bit range in every unit, with and without a zone: the
// part below the second stays positive and nothing overflows on the way.
TEST(WriteJsonLines, TimestampsAtTheEndsOfTheRangeAreWrittenExactly) {
  const ingest::RecordBatch batch =
      timestamp_batch({{"s", NANOARROW_TIME_UNIT_SECOND, "UTC"},
                       {"ms", NANOARROW_TIME_UNIT_MILLI, nullptr},
                       {"us", NANOARROW_TIME_UNIT_MICRO, nullptr},
                       {"ns", NANOARROW_TIME_UNIT_NANO, "UTC"}},
                      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), -1});
  EXPECT_EQ(json_lines(batch), R"({"s":"-292277022657-01-27T08:29:52Z","ms":"-292275055-05-16T16:47:04.192",)"
                               R"("us":"-290308-12-21T19:59:05.224192","ns":"1677-09-21T00:12:43.145224192Z"})"
                               "\n"
                               R"({"s":"+292277026596-12-04T15:30:07Z","ms":"+292278994-08-17T07:12:55.807",)"
                               R"("us":"+294247-01-10T04:00:54.775807","ns":"2262-04-11T23:47:16.854775807Z"})"
                               "\n"
                               R"({"s":"1969-12-31T23:59:59Z","ms":"1969-12-31T23:59:59.999",)"
                               R"("us":"1969-12-31T23:59:59.999999","ns":"1969-12-31T23:59:59.999999999Z"})"
                               "\n");
}

}  // namespace
}  // namespace velk::gandrel
