// The consistency checks as the loader and the card classes call them one
// by one: the signature constructor and the single data spec rules.

#include <gtest/gtest.h>

#include <functional>

#include "spec/model_data/data_spec_check.hpp"
#include "spec/model_data/model_spec_check.hpp"

namespace velk::spec {
namespace {

TEST(ModelSignatureConstructor, KeepsAcceptedListsAndRefusesOthers) {
  const FieldSpec x{"x", "int8", {}, false, {}};
  EXPECT_EQ(new_model_signature({x}, {x}), (ModelSignature{{x}, {x}}));
  try {
    new_model_signature({x}, {});
    ADD_FAILURE();
  } catch (const ModelSpecError& error) {
    EXPECT_EQ(error.to_velk_error().message(), "signature.outputs must be non-empty");
  }
}

// The text of the rule's failure, or "passes".
std::string rule_text(void (*rule)(const DataSpec&), const DataSpec& spec) {
  try {
    rule(spec);
    return "passes";
  } catch (const DataSpecError& error) {
    return error.to_velk_error().message();
  }
}

TEST(DataSpecRules, EachRuleAlone) {
  DataSpec no_schema;
  no_schema.stats.sha256 = std::string(64, 'a');
  no_schema.splits["s"] = DataSplit{"s", ColumnRule{"x", SplitOp::Eq, ColValue(std::int64_t{1})}};
  no_schema.target_columns = {"x"};
  EXPECT_EQ(rule_text(check_split_rule_columns, no_schema), "rule-based split references unknown column: x");
  EXPECT_EQ(rule_text(check_target_columns, no_schema), "passes");

  DataSpec spec = no_schema;
  spec.schema.columns = {FieldSpec{"x", "int8", {}, false, {}}};
  spec.splits["r"] = DataSplit{"r", IndexRange{5, 5}};
  spec.splits["i"] = DataSplit{"i", RowIndices{}};
  EXPECT_EQ(rule_text(check_split_rule_columns, spec), "passes");
  EXPECT_EQ(rule_text(check_index_ranges, spec), "passes");
  EXPECT_EQ(rule_text(check_split_indices, spec), "passes");
  spec.splits["r"] = DataSplit{"r", IndexRange{6, 5}};
  EXPECT_EQ(rule_text(check_index_ranges, spec), "split index range invalid: start 6 > stop 5");
  spec.splits["i"] = DataSplit{"i", RowIndices{0, 2, 2}};
  EXPECT_EQ(rule_text(check_split_indices, spec), "split indices must be non-negative and unique");

  spec.stats.sha256 = std::string(63, 'a');
  EXPECT_EQ(rule_text(check_stats_sha256, spec), "stats.sha256 must be 64-char lowercase hex");
  spec.stats.sha256 = std::string(64, 'F');
  EXPECT_EQ(rule_text(check_stats_sha256, spec), "stats.sha256 must be 64-char lowercase hex");

  spec.sql = SqlLogic{{}, "q"};
  EXPECT_EQ(rule_text(check_default_query, spec), "sql.default_query q missing from sql.queries");
  spec.sql->queries["q"] = "select 1";
  EXPECT_EQ(rule_text(check_default_query, spec), "passes");

  for (const auto& [revision, expected] : std::vector<std::pair<std::string, std::string>>{
           {"abcdef", "HuggingfaceMeta.revision must match ^[a-f0-9]{7,40}$: abcdef"},
           {std::string(40, 'a'), "passes"},
           {"abcdefA", "HuggingfaceMeta.revision must match ^[a-f0-9]{7,40}$: abcdefA"}}) {
    spec.interface = data_interface::HuggingfaceMeta{"org/set", revision, std::nullopt, std::nullopt};
    EXPECT_EQ(rule_text(check_huggingface_revision, spec), expected) << revision;
  }
}

}  // namespace
}  // namespace velk::spec
