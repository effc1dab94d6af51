// metadata.yaml as the state reads it: texts as written, plain unsigned
// counts, null forms of optional members, skipped unknown members, and
// refusals of everything else.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/state/bundle_yaml.hpp"
#include "support/read_outcome.hpp"

namespace velk::client::bundle_manifest_reader_test {
namespace {

using velk::testing::kRead;
using velk::testing::Place;

constexpr const char* kUid = "0190a6e1-7f4e-7c3a-9b2d-000000000001";

// A manifest of one card with one artifact; `root`, `card_count` and the
// artifact's members may be replaced, `extra` is appended at the top level.
struct Manifest {
  std::string api_version = "velk/hydrated-bundle/v1";
  std::string hydration = "complete";
  std::string root = std::string("{kind: Service, name: shop, version: 1.0.0, space: team, uid: ") + kUid + "}";
  std::string card_count = "1";
  std::optional<std::string> aliases = " [shop]";  // none: no member
  std::string artifact = "{relative_path: a.bin, sha256: x, size_bytes: 3, local_path: cards/shop/artifacts/a.bin}";
  std::string extra;

  std::string text() const {
    return "apiVersion: " + api_version + "\nhydration: " + hydration + "\nroot: " + root + "\ncards:\n  - " +
           (aliases ? "aliases:" + *aliases + "\n    " : "") + "card_ref: " + root +
           "\n    card_path: cards/shop/card.yaml\n    relationships_path: r.yaml\n"
           "    artifact_inventory_path: a.yaml\n    artifacts: [" +
           artifact + "]\ncard_count: " + card_count + "\nartifact_count: 1\ndownloaded_artifact_count: 1\n" + extra;
  }
};

std::string outcome(const Manifest& manifest) {
  return velk::testing::outcome_of([&] { read_bundle_manifest_yaml(manifest.text()); }, Place::Dropped);
}

std::string with_root(std::string_view members) { return "{" + std::string(members) + "}"; }

TEST(BundleManifestReader, ReadsTheRecords) {
  Manifest manifest;
  manifest.extra = "generator: {name: x, nested: [1, 2]}\n";
  manifest.card_count = "0x1";
  manifest.artifact = "{relative_path: 1, sha256: ~, size_bytes: +3, content_type: null, local_path: ~, other: [1]}";
  const HydratedBundleManifest read = read_bundle_manifest_yaml(manifest.text());
  EXPECT_EQ(read.api_version, "velk/hydrated-bundle/v1");
  EXPECT_EQ(read.hydration, spec::HydrationMode::Complete);
  EXPECT_EQ(read.card_count, 1U);
  ASSERT_EQ(read.cards.size(), 1U);
  EXPECT_EQ(read.cards[0].aliases, std::vector<std::string>{"shop"});
  EXPECT_EQ(fmt_card_ref(read.root), std::string("team/Service/shop@1.0.0#") + kUid);
  const HydratedArtifactManifest& artifact = read.cards[0].artifacts.at(0);
  EXPECT_EQ(artifact.relative_path, "1");
  EXPECT_EQ(artifact.sha256, "~");
  EXPECT_EQ(artifact.size_bytes, 3);
  EXPECT_EQ(artifact.content_type, std::nullopt);
  EXPECT_EQ(artifact.local_path, std::nullopt);

  Manifest numbers;
  numbers.api_version = "1";
  numbers.hydration = "!metadata ~";
  numbers.aliases = "";
  const HydratedBundleManifest other = read_bundle_manifest_yaml(numbers.text());
  EXPECT_EQ(other.api_version, "1");
  EXPECT_EQ(other.hydration, spec::HydrationMode::Metadata);
  EXPECT_TRUE(other.cards[0].aliases.empty());
}

TEST(BundleManifestReader, RefusesWhatItsRulesDoNotAllow) {
  struct Case {
    std::string name;
    Manifest manifest;
    std::string expected;
  };
  const auto change = [](auto edit) {
    Manifest manifest;
    edit(manifest);
    return manifest;
  };
  const std::vector<Case> cases = {
      {"quoted count", change([](Manifest& m) { m.card_count = "\"1\""; }), "invalid type: string \"1\", expected u64"},
      {"leading zero", change([](Manifest& m) { m.card_count = "01"; }), "invalid type: string \"01\", expected u64"},
      {"negative count", change([](Manifest& m) { m.card_count = "-1"; }), "invalid type: integer `-1`, expected u64"},
      {"count beyond 64 bits", change([](Manifest& m) { m.card_count = "18446744073709551616"; }),
       "invalid type: integer `18446744073709551616` as u128, expected any value"},
      {"size beyond the signed range",
       change([](Manifest& m) { m.artifact = "{relative_path: a, sha256: x, size_bytes: 9223372036854775808}"; }),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {"other mode", change([](Manifest& m) { m.hydration = "partial"; }),
       "unknown variant `partial`, expected `metadata` or `complete`"},
      {"kind in lower case",
       change([](Manifest& m) { m.root = with_root("kind: service, name: shop, version: 1.0.0"); }),
       "unknown card kind: service"},
      {"uid of version 4", change([](Manifest& m) {
         m.root = with_root("kind: Service, name: shop, version: 1.0.0, uid: 0190a6e1-7f4e-4c3a-9b2d-000000000001");
       }),
       "identifier must be a UUIDv7"},
      {"empty version", change([](Manifest& m) { m.root = with_root("kind: Service, name: shop, version: ''"); }),
       "empty version string"},
      {"version range", change([](Manifest& m) { m.root = with_root("kind: Service, name: shop, version: ^1.0"); }),
       "invalid semantic version: unexpected character '^' while parsing major version number"},
      {"short name", change([](Manifest& m) { m.root = with_root("kind: Service, name: ab, version: 1.0.0"); }),
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"root without members", change([](Manifest& m) { m.root = ""; }), "missing field `kind`"},
      {"root as a list", change([](Manifest& m) { m.root = "[]"; }), "invalid type: sequence, expected struct CardRef"},
      {"aliases null", change([](Manifest& m) { m.aliases = " ~"; }), "invalid type: unit value, expected a sequence"},
      {"no aliases member", change([](Manifest& m) { m.aliases.reset(); }), "missing field `aliases`"},
      {"repeated member, equal values", change([](Manifest& m) { m.extra = "card_count: 1\n"; }),
       "duplicate field `card_count`"},
      {"missing member", change([](Manifest& m) { m.artifact = "{relative_path: a, size_bytes: 1}"; }),
       "missing field `sha256`"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(outcome(test.manifest), test.expected);
  }
}

TEST(BundleManifestReader, RefusesEmptyTextsDeepNestingAndAliasBombs) {
  EXPECT_EQ(velk::testing::outcome_of([] { read_bundle_manifest_yaml(""); }), "EOF while parsing a value");
  Manifest deep;
  deep.extra = "x: " + std::string(128, '[') + std::string(128, ']') + "\n";
  EXPECT_EQ(outcome(deep), "recursion limit exceeded");
  std::string bomb = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int level = 1; level < 9; ++level) {
    const std::string previous = "*a" + std::to_string(level - 1);
    bomb += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [" + previous;
    for (int copy = 1; copy < 10; ++copy) bomb += ", " + previous;
    bomb += "]\n";
  }
  Manifest repeated;
  repeated.extra = bomb;
  EXPECT_EQ(outcome(repeated), "repetition limit exceeded");
}

}  // namespace
}  // namespace velk::client::bundle_manifest_reader_test
