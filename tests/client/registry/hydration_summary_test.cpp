#include <gtest/gtest.h>

#include <string>

#include "base/failure/write_error.hpp"
#include "client/registry/hydration_summary.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {
namespace {

HydrationSummary metadata_summary(std::string destination) {
  HydrationSummary summary;
  summary.root = spec::parse_card_ref("team/Model/churn@1.0.0");
  summary.mode = HydrationMode::Metadata;
  summary.destination = std::move(destination);
  summary.card_count = 3;
  summary.artifact_count = 2;
  return summary;
}

TEST(HydrationSummaryRecordTest, WritesTheRootDestinationModeAndCountsInOrder) {
  EXPECT_EQ(record::write_indented_text(metadata_summary("out/bundle")),
            "{\n"
            "  \"root\": {\n"
            "    \"kind\": \"Model\",\n"
            "    \"name\": \"churn\",\n"
            "    \"version\": \"1.0.0\",\n"
            "    \"space\": \"team\"\n"
            "  },\n"
            "  \"destination\": \"out/bundle\",\n"
            "  \"mode\": \"metadata\",\n"
            "  \"card_count\": 3,\n"
            "  \"artifact_count\": 2,\n"
            "  \"downloaded_artifact_count\": 0\n"
            "}");
}

TEST(HydrationSummaryRecordTest, ADestinationThatIsNotUtf8CannotBeWritten) {
  try {
    record::write_indented_text(metadata_summary("out/\xff"));
    FAIL() << "written";
  } catch (const WriteError& error) {
    EXPECT_STREQ(error.what(), "path contains invalid UTF-8 characters");
  }
  EXPECT_EQ(record::write_value(metadata_summary("out/\xc3\xa9")).at("destination"), "out/\xc3\xa9");
}

}  // namespace
}  // namespace velk::client
