#include "ingest/records/physical_layout_records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/failure/read_error.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"

namespace velk::ingest {
namespace {

std::string written(std::string_view text) { return record::write_text(read_physical_layout_json(text)); }

std::string layout_failure(std::string_view text) {
  try {
    read_physical_layout_json(text);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(PhysicalLayoutRecords, FillsDefaultsAndWritesEveryListMember) {
  EXPECT_EQ(written(R"({"partition_granularity": "day"})"),
            R"({"partition_granularity":"day","sort_keys":[],"bloom_columns":[]})");
  EXPECT_EQ(written(R"({"time_column": null, "partition_granularity": {"hour": null}, "ignored": [1]})"),
            R"({"partition_granularity":"hour","sort_keys":[],"bloom_columns":[]})");
  EXPECT_EQ(written(R"(["hour"])"), R"({"partition_granularity":"hour","sort_keys":[],"bloom_columns":[]})");
  EXPECT_EQ(written(R"({"partition_granularity": "hour", "time_column": "ts", "bloom_columns": ["a"],
                        "sort_keys": [{"null_order": "last", "column": "b", "direction": "desc"},
                                      ["a", "asc", "first"]]})"),
            R"({"partition_granularity":"hour","time_column":"ts","sort_keys":[)"
            R"({"column":"b","direction":"desc","null_order":"last"},)"
            R"({"column":"a","direction":"asc","null_order":"first"}],"bloom_columns":["a"]})")
      << "sort keys keep their order";
}

TEST(PhysicalLayoutRecords, RefusesLayoutsOutOfForm) {
  struct Case {
    const char* text;
    const char* message_part;
  };
  const Case cases[] = {
      {R"({"partition_granularity": "Day"})", "unknown variant `Day`, expected `hour` or `day`"},
      {R"({"partition_granularity": "week"})", "unknown variant `week`"},
      {R"({"partition_granularity": {"day": 1}})", "invalid type"},
      {R"({"time_column": "ts"})", "missing field `partition_granularity`"},
      {R"([])", "invalid length 0"},
      {R"(["hour", null, [], [], 5])", "trailing"},
      {R"({"partition_granularity": "day", "sort_keys": null})", "invalid type: null"},
      {R"({"partition_granularity": "day", "sort_keys": [{"column": "a", "direction": "asc"}]})",
       "missing field `null_order`"},
      {R"({"partition_granularity": "day", "sort_keys": [["a", "asc"]]})", "invalid length 2"},
      {R"({"partition_granularity": "day", "partition_granularity": "hour"})",
       "duplicate field `partition_granularity`"},
      {R"("day")", "invalid type"},
  };
  for (const Case& c : cases) {
    const std::string failure = layout_failure(c.text);
    EXPECT_NE(failure.find(c.message_part), std::string::npos) << c.text << " -> " << failure;
  }
}

TEST(PhysicalLayoutRecords, CompactionTypesMatchTheirSpellingExactly) {
  EXPECT_EQ(parse_compaction_type("small-files"), CompactionType::SmallFiles);
  EXPECT_EQ(parse_compaction_type("files-with-delete"), CompactionType::FilesWithDelete);
  for (const char* refused : {"small_files", "Small-Files", "AUTO", ""}) {
    EXPECT_THROW(parse_compaction_type(refused), ReadError) << refused;
  }
  Json object = Json::object();
  object["name"] = "t";
  put_compaction_type_member(object, CompactionType::FilesWithDelete);
  put_physical_layout_member(object, read_physical_layout_json(R"({"partition_granularity": "day"})"));
  EXPECT_EQ(json::compact_json_text(object), R"({"name":"t","compaction_type":"files-with-delete","physical_layout":)"
                                             R"({"partition_granularity":"day","sort_keys":[],"bloom_columns":[]}})");
}

}  // namespace
}  // namespace velk::ingest
