#include "spec/model_data/data_spec_check.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/time_bound.hpp"

namespace velk::spec {
namespace {

namespace di = data_interface;

const std::string kGoodSha(64, 'a');

DataSpec base_spec(DataInterface interface = di::ParquetMeta{}) {
  DataSpec spec;
  spec.interface = std::move(interface);
  spec.schema.columns = {FieldSpec{"a", "int8", {}, false, {}}, FieldSpec{"c", "utf8", {}, true, {}}};
  spec.stats = DataStats{std::nullopt, std::nullopt, 10, kGoodSha};
  return spec;
}

DataSplit split(std::string label, SplitStrategy strategy) { return DataSplit{std::move(label), std::move(strategy)}; }

std::optional<VelkError> data_check_outcome(const std::function<void()>& check) {
  try {
    check();
    return std::nullopt;
  } catch (const DataSpecError& error) {
    return error.to_velk_error();
  }
}

struct DataCheckCase {
  const char* what;
  std::function<void(DataSpec&)> change;
  VelkErrorKind kind;
  const char* text;
  const char* details;
};

TEST(DataSpecCheck, EachRuleGivesItsPlatformError) {
  const DataCheckCase cases[] = {
      {"empty schema of a tabular kind",
       [](DataSpec& s) {
         s.interface = di::PandasMeta{"2", ParquetCompression::Snappy};
         s.schema.columns.clear();
       },
       VelkErrorKind::DataValidation, "[VELK_DATA_400_VALIDATION] schema must be non-empty for interface kind Pandas",
       R"j({"reason":"EmptySchema { kind: \"Pandas\" }"})j"},
      {"duplicate column before any split",
       [](DataSpec& s) {
         s.schema.columns.push_back(s.schema.columns[0]);
         s.splits["x"] = split("y", RowIndices{-1});
       },
       VelkErrorKind::DataValidation, "[VELK_DATA_400_VALIDATION] duplicate column name: a",
       R"j({"reason":"DuplicateColumn(\"a\")"})j"},
      {"column rule on an unknown column",
       [](DataSpec& s) {
         s.splits["t"] = split("t", ColumnRule{"zz", SplitOp::Eq, ColValue(true)});
       },
       VelkErrorKind::DataInvalidSplitRule,
       "[VELK_DATA_400_INVALID_SPLIT_RULE] rule-based split references unknown column: zz", R"j({"column":"zz"})j"},
      {"column rule with an empty schema",
       [](DataSpec& s) {
         s.interface = di::NumpyMeta{"f4", {}, NumpyFormat::Npy};
         s.schema.columns.clear();
         s.target_columns = {"nothing"};
         s.splits["t"] = split("t", ColumnRule{"a", SplitOp::Eq, ColValue(true)});
       },
       VelkErrorKind::DataInvalidSplitRule,
       "[VELK_DATA_400_INVALID_SPLIT_RULE] rule-based split references unknown column: a", R"j({"column":"a"})j"},
      {"unknown target column",
       [](DataSpec& s) {
         s.target_columns = {"a", "b"};
       },
       VelkErrorKind::DataTargetColumnUnknown,
       "[VELK_DATA_400_TARGET_COLUMN_UNKNOWN] target column not present in schema: b", R"j({"column":"b"})j"},
      {"key differs from label", [](DataSpec& s) { s.splits["train"] = split("test", RowIndices{}); },
       VelkErrorKind::DataValidation, "[VELK_DATA_400_VALIDATION] split key train does not match strategy label test",
       R"j({"reason":"SplitKeyLabelMismatch { key: \"train\", label: \"test\" }"})j"},
      {"range backwards",
       [](DataSpec& s) {
         s.splits["r"] = split("r", IndexRange{5, 3});
       },
       VelkErrorKind::DataInvalidSplitRule,
       "[VELK_DATA_400_INVALID_SPLIT_RULE] split index range invalid: start 5 > stop 3", R"j({"start":5,"stop":3})j"},
      {"repeated index",
       [](DataSpec& s) {
         s.splits["i"] = split("i", RowIndices{0, 2, 2});
       },
       VelkErrorKind::DataInvalidSplitRule,
       "[VELK_DATA_400_INVALID_SPLIT_RULE] split indices must be non-negative and unique", R"j({"rule":"indices"})j"},
      {"negative index", [](DataSpec& s) { s.splits["i"] = split("i", RowIndices{-1}); },
       VelkErrorKind::DataInvalidSplitRule,
       "[VELK_DATA_400_INVALID_SPLIT_RULE] split indices must be non-negative and unique", R"j({"rule":"indices"})j"},
      {"uppercase hash", [](DataSpec& s) { s.stats.sha256 = std::string(64, 'A'); }, VelkErrorKind::DataValidation,
       "[VELK_DATA_400_VALIDATION] stats.sha256 must be 64-char lowercase hex", R"j({"reason":"Sha256Invalid"})j"},
      {"prefixed hash", [](DataSpec& s) { s.stats.sha256 = "sha256:" + std::string(64, 'a'); },
       VelkErrorKind::DataValidation, "[VELK_DATA_400_VALIDATION] stats.sha256 must be 64-char lowercase hex",
       R"j({"reason":"Sha256Invalid"})j"},
      {"sql without queries",
       [](DataSpec& s) {
         s.interface = di::SqlMeta{"duckdb", std::nullopt};
       },
       VelkErrorKind::DataValidation, "[VELK_DATA_400_VALIDATION] SqlMeta requires non-empty sql.queries",
       R"j({"reason":"SqlQueriesEmpty"})j"},
      {"sql with an empty map",
       [](DataSpec& s) {
         s.interface = di::SqlMeta{"duckdb", std::nullopt};
         s.sql = SqlLogic{};
       },
       VelkErrorKind::DataValidation, "[VELK_DATA_400_VALIDATION] SqlMeta requires non-empty sql.queries",
       R"j({"reason":"SqlQueriesEmpty"})j"},
      {"default query missing",
       [](DataSpec& s) {
         s.sql = SqlLogic{{}, "main"};
       },
       VelkErrorKind::DataValidation, "[VELK_DATA_400_VALIDATION] sql.default_query main missing from sql.queries",
       R"j({"reason":"SqlDefaultMissing(\"main\")"})j"},
      {"short revision",
       [](DataSpec& s) {
         s.interface = di::HuggingfaceMeta{"org/set", "abc123", std::nullopt, std::nullopt};
       },
       VelkErrorKind::DataValidation,
       "[VELK_DATA_400_VALIDATION] HuggingfaceMeta.revision must match ^[a-f0-9]{7,40}$: abc123",
       R"j({"reason":"HuggingfaceRevisionInvalid(\"abc123\")"})j"},
  };
  for (const auto& c : cases) {
    DataSpec spec = base_spec();
    c.change(spec);
    const auto error = data_check_outcome([&] { validate_data_spec(spec); });
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->kind(), c.kind) << c.what;
    EXPECT_EQ(error->text(), c.text) << c.what;
    EXPECT_EQ(error->details().dump(), c.details) << c.what;
  }
}

TEST(DataSpecCheck, PassingSpecs) {
  const std::function<void(DataSpec&)> passing[] = {
      [](DataSpec&) {},
      [](DataSpec& s) {
        s.interface = di::CustomDataMeta{"m", "C", {}};
        s.schema.columns.clear();
        s.target_columns = {"anything"};
      },
      [](DataSpec& s) {
        s.splits["a"] = split("a", RowIndices{0, 1});
        s.splits["b"] = split("b", RowIndices{1});
        s.splits["e"] = split("e", IndexRange{5, 5});
        s.splits["c"] = split("c", ColumnRule{"c", SplitOp::In, ColValue(ColValueList{})});
        s.target_columns = {"a"};
        s.stats.byte_count = 0;
      },
      [](DataSpec& s) {
        s.interface = di::SqlMeta{"duckdb", std::nullopt};
        s.sql = SqlLogic{{{"q", "select 1"}}, "q"};
      },
      [](DataSpec& s) { s.sql = SqlLogic{}; },
      [](DataSpec& s) {
        s.interface = di::HuggingfaceMeta{"org/set", std::string(40, '0'), "train", std::nullopt};
      },
      [](DataSpec& s) {
        s.interface = di::HuggingfaceMeta{"org/set", std::nullopt, std::nullopt, std::nullopt};
      },
  };
  for (std::size_t i = 0; i < std::size(passing); ++i) {
    DataSpec spec = base_spec();
    passing[i](spec);
    const auto error = data_check_outcome([&] { validate_data_spec(spec); });
    EXPECT_FALSE(error.has_value()) << i << ": " << (error ? error->text() : "");
  }
}

TEST(DataSpecCheck, CardSplitColumnsRunOnlyTheColumnRules) {
  DataSpec empty = base_spec();
  empty.schema.columns.clear();
  empty.splits["t"] = split("t", ColumnRule{"zz", SplitOp::Eq, ColValue(true)});
  empty.target_columns = {"zz"};
  EXPECT_FALSE(data_check_outcome([&] { check_card_split_columns(empty); }).has_value());

  DataSpec with_columns = base_spec();
  with_columns.stats.sha256 = "bad";
  with_columns.splits["x"] = split("y", RowIndices{-1});
  EXPECT_FALSE(data_check_outcome([&] { check_card_split_columns(with_columns); }).has_value());
  with_columns.target_columns = {"zz"};
  EXPECT_EQ(data_check_outcome([&] { check_card_split_columns(with_columns); })->kind(),
            VelkErrorKind::DataTargetColumnUnknown);
}

// 100,000 columns, as many target columns and rule-based splits naming
// them: each name is looked up, not searched for.
TEST(DataSpecCheck, ManyColumnsInLinearTime) {
  DataSpec spec = base_spec();
  spec.schema.columns.clear();
  for (int i = 0; i < 100000; ++i) {
    const std::string name = "c" + std::to_string(i);
    spec.schema.columns.push_back(FieldSpec{name, "int8", {}, false, {}});
    spec.target_columns.push_back(name);
    spec.splits["s" + std::to_string(i)] = split("s", ColumnRule{name, SplitOp::Eq, ColValue(true)});
  }
  std::optional<VelkError> found;
  EXPECT_LT(velk::testing::seconds_taken([&] { found = data_check_outcome([&] { check_card_split_columns(spec); }); }),
            velk::testing::kLinearBoundSeconds);
  EXPECT_FALSE(found.has_value());
}

// A zero byte count is no rule of the full check (see PassingSpecs); its
// failure still reports as the catalogue says.
TEST(DataSpecCheck, ZeroByteCountPassesTheFullCheckAndItsFailureReports) {
  DataSpec spec = base_spec();
  spec.stats.byte_count = 0;
  EXPECT_FALSE(data_check_outcome([&] { validate_data_spec(spec); }).has_value());
  const auto error = data_check_outcome([] { throw DataSpecError(data_check::ByteCountZero{}); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind(), VelkErrorKind::DataValidation);
  EXPECT_EQ(error->text(), "[VELK_DATA_400_VALIDATION] stats.byte_count must be > 0");
  EXPECT_EQ(error->details().dump(), R"j({"reason":"ByteCountZero"})j");
}

TEST(DataSpecCheck, DebugTextEscapesQuotes) {
  EXPECT_EQ(debug_text(data_check::DuplicateColumn{"a\"b\\"}), R"j(DuplicateColumn("a\"b\\"))j");
  EXPECT_EQ(debug_text(data_check::IndexRangeOrder{-1, -2}), "IndexRangeOrder { start: -1, stop: -2 }");
}

}  // namespace
}  // namespace velk::spec
