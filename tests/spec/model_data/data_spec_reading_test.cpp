#include "spec/model_data/data_spec.hpp"

#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::read_as;

namespace di = data_interface;

struct DataReadFailure {
  const char* json;
  const char* message;
};

constexpr const char* kStatsText = R"({"byte_count": 10, "sha256": "ab"})";

std::string data_spec_with(const std::string& members) {
  return R"({"interface": {"kind": "Parquet", "meta": {}}, "schema": {"columns": [["a", "int8"]]}, "stats": )" +
         std::string(kStatsText) + members + "}";
}

TEST(DataInterfaceReading, DefaultsAndMemberOrder) {
  const auto pandas =
      record::read_from_value<DataInterface>(Json::parse(R"({"kind": "Pandas", "meta": {"framework_version": "2"}})"));
  EXPECT_EQ(std::get<di::PandasMeta>(pandas), (di::PandasMeta{"2", ParquetCompression::Snappy}));
  EXPECT_EQ(record::read_from_value<DataInterface>(
                Json::parse(R"({"meta": {"framework_version": "2", "x": []}, "y": 1, "kind": "Pandas"})")),
            pandas);
  EXPECT_EQ(data_interface_kind(pandas), "Pandas");
  EXPECT_EQ(std::get<di::ParquetMeta>(read_as<DataInterface>(Input::Parsed, R"({"kind": "Parquet", "meta": {}})")),
            di::ParquetMeta{});
  EXPECT_EQ(read_as<DataInterface>(Input::Parsed, R"({"kind": "Parquet", "meta": ["Gzip", 64]})"),
            DataInterface(di::ParquetMeta{ParquetCompression::Gzip, 64u}));
  EXPECT_EQ(std::get<di::TextMeta>(read_as<DataInterface>(Input::Parsed, R"({"kind": "Text", "meta": {}})")).encoding,
            "utf-8");
  EXPECT_EQ(std::get<di::NumpyMeta>(
                read_as<DataInterface>(Input::Parsed,
                                       R"({"kind": "Numpy", "meta": {"dtype": "f4", "shape": [-1, 224, 224, 3],
                                            "format": "Npz"}})"))
                .shape,
            (std::vector<std::int64_t>{-1, 224, 224, 3}));
  EXPECT_EQ(
      std::get<di::JsonlMeta>(read_as<DataInterface>(Input::Parsed, R"({"meta": {"compression": 2}, "kind": "Jsonl"})"))
          .compression,
      JsonlCompression::Zstd);
  EXPECT_EQ(read_as<DataInterface>(Input::Parsed, R"(["Arrow", {"framework_version": "15", "format": "Ipc"}])"),
            DataInterface(di::ArrowMeta{"15", ArrowFormat::Ipc}));
  const auto image = std::get<di::ImageMeta>(read_as<DataInterface>(
      Input::Parsed,
      R"({"kind": "Image", "meta": {"format": "Png", "color_mode": "Rgb", "manifest_ref": "files.yaml"}})"));
  EXPECT_EQ(std::get<PathRef>(image.manifest_ref->form).path, "files.yaml");
  EXPECT_EQ(read_data_interface_meta(9, Json::object()), DataInterface(di::TextMeta{}));
}

TEST(DataInterfaceReading, Refusals) {
  const DataReadFailure cases[] = {
      {R"({"kind": "pandas", "meta": {}})",
       "unknown variant `pandas`, expected one of `Pandas`, `Polars`, `Arrow`, `Parquet`, `Numpy`, `Torch`, `Sql`, "
       "`Jsonl`, `Image`, `Text`, `Huggingface`, `Custom`"},
      {R"({"kind": "Pandas", "meta": {"framework_version": "2", "compression": "snappy"}})",
       "unknown variant `snappy`, expected one of `None`, `Snappy`, `Gzip`, `Zstd`, `Lz4`"},
      {R"({"kind": "Arrow", "meta": {"framework_version": "2", "format": "ipc"}})",
       "unknown variant `ipc`, expected `Ipc` or `Parquet`"},
      {R"({"kind": "Jsonl", "meta": {}})", "missing field `compression`"},
      {R"({"kind": "Jsonl", "meta": {"compression": 2}})", "invalid type: integer `2`, expected string or map"},
      {R"({"meta": {"compression": 3}, "kind": "Jsonl"})",
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {R"({"kind": "Parquet", "meta": {"row_group_size": 4294967296}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind": "Jsonl", "meta": {"compression": "None", "lines_per_file": -1}})",
       "invalid value: integer `-1`, expected u64"},
      {R"({"kind": "Custom", "meta": {"loader_module": "m", "loader_class": "C", "extra": {"n": 1}}})",
       "invalid type: integer `1`, expected a string"},
      {R"({"kind": "Image", "meta": ["Png"]})", "invalid length 2, expected struct ImageMeta with 3 elements"},
      {R"({"kind": "Numpy", "meta": []})", "invalid length 0, expected struct NumpyMeta with 3 elements"},
      {R"({"kind": "Parquet", "meta": ["Gzip", 1, 2]})", "invalid length 3, expected fewer elements in array"},
      {R"({"kind": "Sql", "meta": 5})", "invalid type: integer `5`, expected struct SqlMeta"},
      {R"(["Arrow"])", "invalid length 1, expected adjacently tagged enum DataInterface"},
      {R"([])", "invalid length 0, expected adjacently tagged enum DataInterface"},
      {R"("Arrow")", "invalid type: string \"Arrow\", expected adjacently tagged enum DataInterface"},
      {R"({"kind": "Text"})", "missing field `meta`"},
      {R"({"meta": {}})", "missing field `kind`"},
      {R"({})", "missing field `kind`"},
      {R"({"kind": {"Text": null, "Sql": null}, "meta": {}})", "invalid value: map, expected map with a single key"},
      {R"({"kind": true, "meta": {}})", "invalid type: boolean `true`, expected string or map"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of<DataInterface>(Input::Parsed, c.json), c.message) << c.json;
}

TEST(DataInterfaceReading, RepeatedTagInTextIsADuplicate) {
  for (const char* text :
       {R"({"kind": "Text", "kind": "Text", "meta": {}})", R"({"kind": "Text", "meta": {}, "kind": "Text"})"}) {
    try {
      record::read_from_text<DataInterface>(text);
      ADD_FAILURE() << text;
    } catch (const ReadError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with("duplicate field `kind`")) << error.what();
    }
  }
}

TEST(DataSpecReading, DefaultsAndMembers) {
  const auto plain = record::read_from_value<DataSpec>(Json::parse(data_spec_with("")));
  EXPECT_TRUE(plain.card_refs.empty() && plain.splits.empty() && plain.target_columns.empty());
  EXPECT_FALSE(plain.sql.has_value());
  EXPECT_EQ(plain, record::read_from_value<DataSpec>(Json::parse(data_spec_with(R"(, "sql": null)"))));
  const auto full = record::read_from_value<DataSpec>(Json::parse(data_spec_with(
      R"(, "splits": {"a": {"label": "a", "strategy": ["Indices", [0]]}}, "target_columns": ["a"],
         "sql": {"queries": {"q": "select 1"}}, "card_refs": [{"kind": "Model", "name": "iris", "version": "1.0.0"}])")));
  EXPECT_EQ(full.splits.at("a").label, "a");
  EXPECT_EQ(full.target_columns, std::vector<std::string>{"a"});
  EXPECT_EQ(full.sql->queries.at("q"), "select 1");
  const Json written = record::write_value(full);
  EXPECT_EQ(record::read_from_value<DataSpec>(written), full);
}

TEST(DataSpecReading, Refusals) {
  const DataReadFailure cases[] = {
      {R"({"interface": ["Parquet", []], "schema": {}})", "missing field `stats`"},
      {R"({"schema": {}})", "missing field `interface`"},
      {R"({"owner": 1})",
       "unknown field `owner`, expected one of `interface`, `schema`, `card_refs`, `splits`, `target_columns`, "
       "`sql`, `stats`"},
      {R"([["Parquet", []], {}, [], {}, [], null])", "invalid length 6, expected struct DataSpec with 7 elements"},
      {R"([["Parquet", []], {}, [], {}, [], null, {"byte_count": 1, "sha256": ""}, 1])",
       "invalid length 8, expected fewer elements in array"},
      {R"({"splits": {"Train": {}}})", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"target_columns": ["1st"]})", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"card_refs": [{}]})", "data did not match any variant of untagged enum Ref"},
      {R"(7)", "invalid type: integer `7`, expected struct DataSpec"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of<DataSpec>(Input::Parsed, c.json), c.message) << c.json;
  EXPECT_EQ(record::read_from_value<DataSpec>(
                Json::parse(data_spec_with(R"(, "splits": {"a": {"label": "a", "strategy": ["Indices", []]}})")))
                .splits.size(),
            1u);
}

}  // namespace
}  // namespace velk::spec

namespace velk::spec {
namespace {

// The same document read from JSON text and from its parsed value.
TEST(DataSpecReading, TextAndParsedFrontEndsAgree) {
  const char* text = R"({"stats": {"byte_count": 1, "sha256": "x"}, "schema": [[["a", "int8", [["Fixed", 2]]]]],
      "interface": {"meta": {"format": 1, "manifest_ref": {"sibling": {"kind": "Artifact", "name": "files",
                    "version": "1.0.0"}}, "color_mode": {"Rgba": null}}, "kind": "Image"},
      "splits": {"te": {"label": "te", "strategy": {"value": {"name": "a", "op": 4, "value": [1.5, "x"]},
                                                     "kind": "Column"}}},
      "card_refs": ["other.yaml"], "target_columns": ["a"], "sql": {"queries": {"q": "select 1"}}})";
  const DataSpec from_text = record::read_from_text<DataSpec>(text);
  EXPECT_EQ(from_text, record::read_from_value<DataSpec>(Json::parse(text)));
  const auto& image = std::get<data_interface::ImageMeta>(from_text.interface);
  EXPECT_EQ(image.format, ImageFormat::Jpeg);
  EXPECT_EQ(image.color_mode, ColorMode::Rgba);
  EXPECT_EQ(std::get<ColumnRule>(from_text.splits.at("te").strategy).op, SplitOp::Lt);
  try {
    record::read_from_text<DataSpec>(R"({"card_refs": [{"kind": "Data"}]})");
    ADD_FAILURE();
  } catch (const ReadError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("data did not match any variant of untagged enum Ref"))
        << error.what();
  }
}

}  // namespace
}  // namespace velk::spec
