// The per-card files of a bundle: each read whole (at most 16 MiB) as one
// YAML document, an empty file being one empty document.

#include <gtest/gtest.h>

#include <string>

#include "client/state/bundle_yaml.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::per_card_reading_test {
namespace {

using velk::testing::ScratchDirectory;
using velk::testing::VelkErrorOutcome;

constexpr const char* kInvalid = "VELK_SDK_400_INVALID_STATE_BUNDLE";

VelkErrorOutcome invalid_yaml(const std::filesystem::path& path, const std::string& source) {
  return {kInvalid, "hydrated bundle YAML is invalid", Json{{"path", path.string()}, {"source", source}}};
}

template <typename Call>
VelkErrorOutcome outcome(Call call) {
  return velk::testing::velk_error_outcome_of(call, "read");
}

TEST(PerCardReading, EmptyFilesAreEmptyDocuments) {
  ScratchDirectory bundle;
  const auto empty = bundle.write("empty.yaml", "");
  EXPECT_EQ(read_relationship_projection(empty), cards::Relationships{});
  EXPECT_TRUE(read_artifact_inventory_projection(empty).empty());
  EXPECT_EQ(outcome([&] { read_alias_projection(empty); }), invalid_yaml(empty, "missing field `alias`"));
  EXPECT_EQ(outcome([&] { read_card_document(empty); }), invalid_yaml(empty, "missing field `kind`"));
}

TEST(PerCardReading, RelationshipProjections) {
  ScratchDirectory bundle;
  const auto only_refs = bundle.write(
      "a.yaml", "outbound_refs:\n  - ref: {kind: Data, name: abc, version: 1.0.0}\n    note: skipped\n    alias: ~\n");
  const cards::Relationships read = read_relationship_projection(only_refs);
  ASSERT_EQ(read.outbound_refs.size(), 1U);
  EXPECT_EQ(read.outbound_refs[0].alias, std::nullopt);
  EXPECT_TRUE(read.outbound.empty() && read.inbound.empty() && read.inbound_refs.empty());

  const auto no_ref = bundle.write("b.yaml", "inbound_refs:\n  - alias: x\n");
  EXPECT_EQ(outcome([&] { read_relationship_projection(no_ref); }),
            invalid_yaml(no_ref, "inbound_refs[0]: missing field `ref` at line 2 column 5"));
  const auto two = bundle.write("c.yaml", "outbound: []\n---\noutbound: []\n");
  EXPECT_EQ(outcome([&] { read_relationship_projection(two); }),
            invalid_yaml(two, "deserializing from YAML containing more than one document is not supported"));
  const auto as_sequence = bundle.write("e.yaml", "[[], [], [], []]\n");
  EXPECT_EQ(outcome([&] { read_relationship_projection(as_sequence); }),
            invalid_yaml(as_sequence, "invalid type: sequence, expected struct Relationships"));
  const auto null_list = bundle.write("d.yaml", "outbound_refs: ~\n");
  EXPECT_EQ(
      outcome([&] { read_relationship_projection(null_list); }),
      invalid_yaml(null_list, "outbound_refs: invalid type: unit value, expected a sequence at line 1 column 16"));
}

TEST(PerCardReading, CardDocuments) {
  ScratchDirectory bundle;
  const auto without_api_version = bundle.write("a.yaml", "kind: Policy\nmetadata: {name: abc}\nspec: {}\n");
  EXPECT_EQ(read_card_document(without_api_version).api_version, "velk/v1");
  const auto later = bundle.write("b.yaml", "apiVersion: velk/v2\nkind: Policy\nmetadata: {name: abc}\nspec: {}\n");
  EXPECT_EQ(outcome([&] { read_card_document(later); }),
            invalid_yaml(later, "expected apiVersion velk/v1, got velk/v2"));
  const auto repeated = bundle.write("c.yaml", "kind: Policy\nkind: Policy\nmetadata: {name: abc}\nspec: {}\n");
  EXPECT_EQ(outcome([&] { read_card_document(repeated); }), invalid_yaml(repeated, "duplicate field `kind`"));
  const auto bad_spec = bundle.write("d.yaml", "kind: Service\nmetadata: {name: abc}\nspec: {unknown: 1}\n");
  EXPECT_EQ(outcome([&] { read_card_document(bad_spec); })
                .details.at("source")
                .get<std::string>()
                .starts_with("unknown field `unknown`"),
            true);
}

TEST(PerCardReading, YamlFilesAreBoundedAt16MiB) {
  ScratchDirectory bundle;
  const std::string comment_line = "#" + std::string(1022, 'x') + "\n";
  std::string largest;
  for (int i = 0; i < 16 * 1024; ++i) largest += comment_line;
  const auto at_limit = bundle.write("at.yaml", largest);
  EXPECT_EQ(outcome([&] { read_relationship_projection(at_limit); }).code, "read");
  const auto over = bundle.write("over.yaml", largest + "\n");
  EXPECT_EQ(outcome([&] { read_relationship_projection(over); }),
            (VelkErrorOutcome{
                kInvalid, "hydrated bundle file cannot be read",
                Json{{"path", over.string()},
                     {"source", "file is larger than the 16 MiB (16777216 bytes) a bundle YAML file may hold"}}}));
  EXPECT_EQ(read_bundle_yaml_bytes(at_limit).size(), kMaxBundleYamlBytes);
}

}  // namespace
}  // namespace velk::client::per_card_reading_test
