// The check of a fetched observation table against its fixed declaration.

#include "gandrel/observe/fixed_tables.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "spec/error/velk_error.hpp"
#include "spec/table/table_field.hpp"

namespace velk::gandrel::observe::fixed_tables_tests {
namespace {

using spec::table::ArrowField;
using spec::table::ArrowTypeId;
using spec::table::TimeUnit;

// The VelkError a check throws; fails the test when it does not throw.
spec::VelkError mismatch(const std::vector<ArrowField>& described, const std::vector<ArrowField>& expected) {
  try {
    check_fixed_table("zorv.drift.observations", described, expected);
  } catch (const spec::VelkError& error) {
    return error;
  }
  ADD_FAILURE() << "the definition matched";
  return spec::VelkError(spec::VelkErrorKind::SdkInvalidObservation, "");
}

TEST(FixedTables, DeclaredColumnsMatchAndTopLevelMetadataIsIgnored) {
  EXPECT_NO_THROW(check_fixed_table(std::string(kDriftTable), drift_table_columns(), drift_table_columns()));
  std::vector<ArrowField> eval = eval_table_columns();
  eval[2].metadata = {{"ARROW:extension:name", "arrow.parquet.variant"}};
  EXPECT_NO_THROW(check_fixed_table(std::string(kEvalTable), eval, eval_table_columns()));
}

struct Mutation {
  const char* what;
  bool eval;
  std::function<void(std::vector<ArrowField>&)> apply;
};

TEST(FixedTables, EveryDepartureFromTheDeclarationIsRefused) {
  const std::vector<Mutation> mutations{
      {"extra trailing column", false,
       [](auto& c) {
         c.push_back(ArrowField{"extra", spec::table::arrow_type(ArrowTypeId::Utf8), true, false, {}});
       }},
      {"missing column", false, [](auto& c) { c.pop_back(); }},
      {"created_at named UTC", false,
       [](auto& c) { c[5].type = spec::table::arrow_timestamp(TimeUnit::Microsecond, "UTC"); }},
      {"created_at in milliseconds", false,
       [](auto& c) { c[5].type = spec::table::arrow_timestamp(TimeUnit::Millisecond, "+00:00"); }},
      {"created_at without a zone", false,
       [](auto& c) { c[5].type = spec::table::arrow_timestamp(TimeUnit::Microsecond, std::nullopt); }},
      {"num_value not nullable", false, [](auto& c) { c[2].nullable = false; }},
      {"series renamed by case", false, [](auto& c) { c[1].name = "Series"; }},
      {"columns swapped", false, [](auto& c) { std::swap(c[3], c[4]); }},
      {"trace_id of width 8", true, [](auto& c) { c[3].type.width = 8; }},
      {"context children reversed", true, [](auto& c) { std::swap(c[2].type.children[0], c[2].type.children[1]); }},
      {"context child nullable", true, [](auto& c) { c[2].type.children[1].nullable = true; }},
      {"media not nullable", true, [](auto& c) { c[6].nullable = false; }},
  };
  for (const Mutation& mutation : mutations) {
    std::vector<ArrowField> columns = mutation.eval ? eval_table_columns() : drift_table_columns();
    mutation.apply(columns);
    const auto& expected = mutation.eval ? eval_table_columns() : drift_table_columns();
    EXPECT_THROW(check_fixed_table("t", columns, expected), spec::VelkError) << mutation.what;
  }
}

TEST(FixedTables, StructChildMetadataDoesNotTakePart) {
  std::vector<ArrowField> eval = eval_table_columns();
  eval[6].type.children[0].metadata = {{"k", "v"}};
  EXPECT_NO_THROW(check_fixed_table("t", eval, eval_table_columns()));
}

TEST(FixedTables, MismatchNamesTheTableAndBothColumnLists) {
  std::vector<ArrowField> described = drift_table_columns();
  described[2].nullable = false;
  const spec::VelkError error = mismatch(described, drift_table_columns());
  EXPECT_EQ(spec::error_code_str(error), "VELK_SDK_400_INVALID_OBSERVATION");
  EXPECT_EQ(error.message(), "fixed observation table declares an incompatible authored schema");
  const Json& details = error.details();
  ASSERT_TRUE(details.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : details.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"table", "expected", "described"}));
  EXPECT_EQ(details["table"], "zorv.drift.observations");
  ASSERT_EQ(details["expected"].size(), 6u);
  EXPECT_EQ(details["expected"][2], "num_value: Float64 null");
  EXPECT_EQ(details["described"][2], "num_value: Float64 not null");
  EXPECT_EQ(details["expected"][0], "record_id: Utf8 not null");

  const spec::VelkError empty = mismatch({}, drift_table_columns());
  EXPECT_TRUE(empty.details()["described"].is_array());
  EXPECT_TRUE(empty.details()["described"].empty());
}

}  // namespace
}  // namespace velk::gandrel::observe::fixed_tables_tests
