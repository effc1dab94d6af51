#include <gtest/gtest.h>

#include <vector>

#include "client/registry/hydrated_artifact_manifest.hpp"

namespace velk::client {
namespace {

Json artifacts_value(const std::vector<HydratedArtifactManifest>& artifacts) { return record::write_value(artifacts); }

TEST(HydratedArtifactManifestTest, EveryEntryHasItsFiveMembersInOrder) {
  const Json value = artifacts_value({
      {"model/w.bin", "abc=", -3, std::nullopt, std::nullopt},
      {"README.md", "def=", 7, "text/markdown", "cards/churn/artifacts/README.md"},
  });
  EXPECT_EQ(value.dump(),
            R"([{"relative_path":"model/w.bin","sha256":"abc=","size_bytes":-3,"content_type":null,"local_path":null},)"
            R"({"relative_path":"README.md","sha256":"def=","size_bytes":7,"content_type":"text/markdown",)"
            R"("local_path":"cards/churn/artifacts/README.md"}])");
  EXPECT_EQ(artifacts_value({}), Json::array());
}

}  // namespace
}  // namespace velk::client
