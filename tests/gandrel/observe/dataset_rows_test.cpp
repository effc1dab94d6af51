// A dataset row is checked in order (its JSON text, the table name, then the
// writer's phase) before anything reaches the network.

#include "gandrel/observe/dataset_rows.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/runtime/shared_runtime.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe::dataset_rows_tests {
namespace {

client::StateRun unstarted_view() {
  return client::StateRun{"0190a3c4-0000-7000-8000-000000000001",
                          "root",
                          {},
                          client::VelkState{nullptr, std::make_shared<client::GandrelPhaseCell>(),
                                            std::make_shared<client::PlatformClientCell>()}};
}

spec::VelkError refusal_of(const std::string& table, const std::string& row) {
  try {
    runtime::block_on(runtime::shared_runtime(), record_dataset_row(unstarted_view(), table, row));
  } catch (const spec::CatalogueFailure& failure) {
    return failure.to_velk_error();
  }
  ADD_FAILURE() << "accepted " << table << " " << row;
  return spec::VelkError(spec::VelkErrorKind::Internal, "accepted");
}

TEST(DatasetTableName, OnlyOneSegmentUnderTheDatasetNamespacePasses) {
  for (const std::string table : {"zorv.datasets.sales", "zorv.datasets.", "zorv.datasets.a-b_c"}) {
    EXPECT_NO_THROW(check_dataset_table(table)) << table;
  }
  for (const std::string table : {"zorv.datasets.sales.daily", "zorv.drift.observations", "zorv.datasetsx.a",
                                  "zorv.datasets", "Zorv.datasets.sales", " zorv.datasets.sales", ""}) {
    try {
      check_dataset_table(table);
      ADD_FAILURE() << table;
    } catch (const spec::VelkError& error) {
      EXPECT_EQ(spec::error_code_str(error), "VELK_SDK_400_INVALID_OBSERVATION");
      EXPECT_EQ(error.message(), "observe.record writes only registered `zorv.datasets.<name>` tables");
      EXPECT_EQ(error.details(), Json({{"table", table}}));
    }
  }
}

TEST(DatasetRow, TheRowIsReadBeforeTheTableAndTheTableBeforeThePhase) {
  const spec::VelkError row = refusal_of("zorv.drift.observations", "{\"item\": ");
  EXPECT_EQ(spec::error_code_str(row), "VELK_SDK_400_INVALID_OBSERVATION");
  EXPECT_EQ(row.message(), "observation input is not valid JSON");
  EXPECT_EQ(row.details().at("field"), "record row");
  EXPECT_TRUE(row.details().at("source").is_string());

  const spec::VelkError table = refusal_of("zorv.drift.observations", "{\"item\": 1}");
  EXPECT_EQ(table.message(), "observe.record writes only registered `zorv.datasets.<name>` tables");

  const spec::VelkError phase = refusal_of("zorv.datasets.sales", "{\"item\": 1}");
  EXPECT_EQ(spec::error_code_str(phase), "VELK_SDK_400_GANDREL_NOT_STARTED");
}

}  // namespace
}  // namespace velk::gandrel::observe::dataset_rows_tests
