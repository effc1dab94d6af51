#include "spec/model_data/data_parts.hpp"

#include <gtest/gtest.h>

#include "base/time/rfc3339_parse.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::read_as;

struct PartsFailure {
  const char* json;
  const char* message;
};

constexpr const char* kIdentifierMessage = "identifier must match [a-z][a-z0-9_-]{2,63}";

TEST(SplitStrategyReading, FormsReadAlike) {
  const auto range =
      read_as<SplitStrategy>(Input::Parsed, R"({"kind": "IndexRange", "value": {"start": 0, "stop": 10}})");
  EXPECT_EQ(std::get<IndexRange>(range), (IndexRange{0, 10}));
  EXPECT_EQ(
      read_as<SplitStrategy>(Input::Parsed, R"({"value": {"start": 0, "stop": 10}, "note": 1, "kind": "IndexRange"})"),
      range);
  EXPECT_EQ(read_as<SplitStrategy>(Input::Parsed, R"(["IndexRange", {"start": 0, "stop": 10}])"), range);
  EXPECT_EQ(std::get<RowIndices>(read_as<SplitStrategy>(Input::Parsed, R"({"kind": "Indices", "value": []})")),
            RowIndices{});
  EXPECT_EQ(std::get<RowIndices>(read_as<SplitStrategy>(Input::Parsed, R"({"kind": "Indices", "value": [3, -1]})")),
            (RowIndices{3, -1}));
  EXPECT_EQ(std::get<IndexRange>(read_as<SplitStrategy>(Input::Parsed, R"(["IndexRange", {"start": 5, "stop": 2}])")),
            (IndexRange{5, 2}));
  const auto column = std::get<ColumnRule>(read_as<SplitStrategy>(
      Input::Parsed, R"({"kind": "Column", "value": {"name": "age", "op": "Ge", "value": 18}})"));
  EXPECT_EQ(column, (ColumnRule{"age", SplitOp::Ge, ColValue(std::int64_t{18})}));
  // A held content may give the operator as its position.
  const auto held = std::get<ColumnRule>(read_as<SplitStrategy>(
      Input::Parsed, R"({"value": {"name": "age", "op": 6, "value": [1, 2]}, "kind": "Column"})"));
  EXPECT_EQ(held.op, SplitOp::In);
  const auto materialized =
      read_as<SplitStrategy>(Input::Parsed, R"({"kind": "Materialized", "value": "splits/train.yaml"})");
  EXPECT_EQ(std::get<PathRef>(std::get<Ref>(materialized).form).path, "splits/train.yaml");
  EXPECT_EQ(read_as<SplitStrategy>(Input::Parsed, R"({"value": {"sibling": {"kind": "Artifact", "name": "rows",
             "version": "1.0.0"}}, "kind": "Materialized"})")
                .index(),
            0u);
}

TEST(SplitStrategyReading, Refusals) {
  const PartsFailure cases[] = {
      {R"({"kind": "IndexRange", "value": [0, 10]})",
       "invalid type: sequence, expected struct variant SplitStrategy::IndexRange"},
      {R"({"kind": "Column", "value": "age"})",
       "invalid type: string \"age\", expected struct variant SplitStrategy::Column"},
      {R"({"kind": "Column", "value": {"name": "age", "op": "==", "value": 1}})",
       "unknown variant `==`, expected one of `Eq`, `Ne`, `Gt`, `Ge`, `Lt`, `Le`, `In`"},
      {R"({"value": {"name": "age", "op": 7, "value": 1}, "kind": "Column"})",
       "invalid value: integer `7`, expected variant index 0 <= i < 7"},
      {R"({"kind": "Column", "value": {"name": "age", "op": 1, "value": 1}})",
       "invalid type: integer `1`, expected string or map"},
      {R"({"kind": "Column", "value": {"name": "Age", "op": "Eq", "value": 1}})", kIdentifierMessage},
      {R"({"kind": "Column", "value": {"op": "Eq", "value": 1}})", "missing field `name`"},
      {R"({"kind": "IndexRange", "value": {"start": 0}})", "missing field `stop`"},
      {R"({"kind": "Indices", "value": {}})", "invalid type: map, expected a sequence"},
      {R"({"kind": "Indices"})", "missing field `value`"},
      {R"({"value": []})", "missing field `kind`"},
      {R"({"kind": "indices", "value": []})",
       "unknown variant `indices`, expected one of `Materialized`, `Column`, `IndexRange`, `Indices`"},
      {R"({"kind": "Materialized", "value": 3})", "data did not match any variant of untagged enum Ref"},
      {R"(["Indices"])", "invalid length 1, expected adjacently tagged enum SplitStrategy"},
      {R"([])", "invalid length 0, expected adjacently tagged enum SplitStrategy"},
      {R"(1)", "invalid type: integer `1`, expected adjacently tagged enum SplitStrategy"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of<SplitStrategy>(Input::Parsed, c.json), c.message) << c.json;
}

TEST(ColValueReading, ShapeDecidesTheVariant) {
  EXPECT_EQ(read_as<ColValue>(Input::Parsed, "3"), ColValue(std::int64_t{3}));
  EXPECT_EQ(read_as<ColValue>(Input::Parsed, "-3"), ColValue(std::int64_t{-3}));
  EXPECT_EQ(read_as<ColValue>(Input::Parsed, "3.5"), ColValue(3.5));
  EXPECT_EQ(read_as<ColValue>(Input::Parsed, "18446744073709551615"), ColValue(18446744073709551615.0));
  EXPECT_EQ(read_as<ColValue>(Input::Parsed, R"("2024-01-01T00:00:00Z")"),
            ColValue(std::string("2024-01-01T00:00:00Z")));
  EXPECT_EQ(read_as<ColValue>(Input::Parsed, "false"), ColValue(false));
  EXPECT_EQ(read_as<ColValue>(Input::Parsed, R"([1, "a", [true]])"),
            ColValue(ColValueList{ColValue(std::int64_t{1}), ColValue(std::string("a")),
                                  ColValue(ColValueList{ColValue(true)})}));
  for (const char* refused : {"null", "{}", R"([1, null])", R"([[{}]])"}) {
    EXPECT_EQ(failure_of<ColValue>(Input::Parsed, refused), "data did not match any variant of untagged enum ColValue")
        << refused;
  }
}

TEST(ColValueWriting, DateTimeIsWrittenAsUtcTextAndReadsBackAsText) {
  const ColValue instant(time::parse_rfc3339("2024-05-01T14:00:00.250+02:00"));
  const Json written = record::write_value(instant);
  EXPECT_EQ(written, "2024-05-01T12:00:00.250Z");
  EXPECT_EQ(record::read_from_value<ColValue>(written), ColValue(std::string("2024-05-01T12:00:00.250Z")));
  EXPECT_EQ(record::write_value(ColValue(ColValueList{ColValue(1.5), ColValue(true)})).dump(), "[1.5,true]");
}

TEST(DataStatsReading, RangesAndDefaults) {
  EXPECT_EQ(read_as<DataStats>(Input::Parsed, R"({"byte_count": 0, "sha256": "x"})"), (DataStats{{}, {}, 0, "x"}));
  EXPECT_EQ(read_as<DataStats>(Input::Parsed, R"([7, 4294967295, 18446744073709551615, "x"])"),
            (DataStats{7, 4294967295u, 18446744073709551615u, "x"}));
  const PartsFailure cases[] = {
      {R"({"col_count": 4294967296, "byte_count": 1, "sha256": "x"})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"row_count": -1, "byte_count": 1, "sha256": "x"})", "invalid value: integer `-1`, expected u64"},
      {R"({"byte_count": 10.0, "sha256": "x"})", "invalid type: floating point `10.0`, expected u64"},
      {R"({"byte_count": "10", "sha256": "x"})", "invalid type: string \"10\", expected u64"},
      {R"({"sha256": "x"})", "missing field `byte_count`"},
      {R"([null, null, 1])", "invalid length 3, expected struct DataStats with 4 elements"},
      {R"("x")", "invalid type: string \"x\", expected struct DataStats"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of<DataStats>(Input::Parsed, c.json), c.message) << c.json;
}

TEST(SqlLogicReading, NamesFollowTheShortNameRule) {
  const auto logic =
      read_as<SqlLogic>(Input::Parsed, R"({"queries": {"q": "select 1", "by-day": "select 2"}, "default_query": "q"})");
  EXPECT_EQ(logic.queries.at("by-day"), "select 2");
  EXPECT_EQ(logic.default_query, "q");
  EXPECT_EQ(read_as<SqlLogic>(Input::Parsed, R"({"queries": {}, "default_query": null})"), SqlLogic{});
  EXPECT_EQ(read_as<SqlLogic>(Input::Parsed, R"([{}])"), SqlLogic{});
  const std::string long_name(65, 'q');
  const PartsFailure cases[] = {
      {R"({})", "missing field `queries`"},
      {R"({"queries": {"q": 1}})", "invalid type: integer `1`, expected a string"},
      {R"({"queries": {"1q": "select 1"}})", kIdentifierMessage},
      {R"({"queries": {"Q": "select 1"}})", kIdentifierMessage},
      {R"({"queries": {}, "default_query": "Main"})", kIdentifierMessage},
      {R"({"queries": []})", "invalid type: sequence, expected a map"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of<SqlLogic>(Input::Parsed, c.json), c.message) << c.json;
  EXPECT_EQ(failure_of<SqlLogic>(Input::Parsed, ("{\"queries\": {\"" + long_name + "\": \"s\"}}").c_str()),
            kIdentifierMessage);
}

TEST(DataSplitAndSchemaReading, MembersAndForms) {
  const auto split = read_as<DataSplit>(Input::Parsed, R"({"label": "tr", "strategy": ["Indices", [0, 1]]})");
  EXPECT_EQ(split.label, "tr");
  EXPECT_EQ(failure_of<DataSplit>(Input::Parsed, R"({"label": "Train", "strategy": ["Indices", []]})"),
            kIdentifierMessage);
  EXPECT_EQ(failure_of<DataSplit>(Input::Parsed, R"(["tr"])"),
            "invalid length 1, expected struct DataSplit with 2 elements");
  EXPECT_EQ(failure_of<DataSplit>(Input::Parsed, R"({"strategy": ["Indices", []]})"), "missing field `label`");
  EXPECT_EQ(read_as<DataSchema>(Input::Parsed, "{}"), DataSchema{});
  EXPECT_EQ(read_as<DataSchema>(Input::Parsed, "[]"), DataSchema{});
  EXPECT_EQ(read_as<DataSchema>(Input::Parsed, R"({"columns": [["a", "not a type"]]})").columns[0].dtype, "not a type");
  EXPECT_EQ(failure_of<DataSchema>(Input::Parsed, "3"), "invalid type: integer `3`, expected struct DataSchema");
}

}  // namespace
}  // namespace velk::spec
