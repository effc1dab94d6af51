#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "client/registry/bundle_alias.hpp"
#include "client/registry/bundle_path.hpp"
#include "client/registry/hydration_card_error.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client {
namespace {

using velk::testing::velk_error_outcome_of;
using velk::testing::VelkErrorOutcome;

constexpr std::string_view kCardSpecCode = "VELK_REGISTRY_400_INVALID_CARD_SPEC";

spec::CardRef card_ref(spec::CardKind kind, std::string_view name, std::string_view version,
                       std::optional<std::string_view> space = std::nullopt,
                       std::optional<std::string_view> uid = std::nullopt) {
  spec::CardRef ref;
  ref.kind = kind;
  ref.name = spec::CardName::parse(name);
  ref.version = spec::VersionBlock::parse(version);
  if (space) ref.space = spec::SpaceName::parse(*space);
  if (uid) ref.uid = spec::CardUid::parse(*uid);
  return ref;
}

Json alias_details(std::string_view alias) { return Json::object({{"alias", std::string(alias)}}); }

TEST(BundleAliasTest, OnlySafePathComponentsAreAliases) {
  const std::string long_alias(300, 'a');
  struct Case {
    std::string alias;
    bool safe;
  };
  const std::vector<Case> cases = {
      {"", false},        {".", false},           {"..", false},   {"a/b", false}, {"a\\b", false},
      {"a b", false},     {"caf\xc3\xa9", false}, {"a\nb", false}, {"a:b", false}, {"/", false},
      {"...", true},      {"x.y", true},          {"_-", true},    {"ROOT", true}, {".hidden", true},
      {long_alias, true}, {"model-2", true},
  };
  for (const Case& c : cases) {
    const VelkErrorOutcome outcome = velk_error_outcome_of([&] { check_bundle_alias(c.alias); }, "ok");
    if (c.safe) {
      EXPECT_EQ(outcome.code, "ok") << c.alias;
    } else {
      EXPECT_EQ(outcome, (VelkErrorOutcome{std::string(kCardSpecCode), "relationship alias is not a safe bundle path",
                                           alias_details(c.alias)}))
          << c.alias;
    }
  }
}

TEST(BundleAliasTest, AnAliasNamesOneCardAndKeepsItsFirstCard) {
  BundleAliasRegistry registry;
  register_bundle_alias(registry, "model", "K");
  register_bundle_alias(registry, "model", "K");
  EXPECT_EQ(velk_error_outcome_of([&] { register_bundle_alias(registry, "model", "L"); }, "ok"),
            (VelkErrorOutcome{std::string(kCardSpecCode), "relationship aliases identify conflicting Cards",
                              alias_details("model")}));
  EXPECT_EQ(registry, (BundleAliasRegistry{{"model", "K"}}));
  // An unsafe alias is refused before the registry is looked at.
  EXPECT_EQ(velk_error_outcome_of([&] { register_bundle_alias(registry, "../x", "K"); }, "ok").message,
            "relationship alias is not a safe bundle path");
  EXPECT_EQ(registry.size(), 1U);
}

TEST(BundleAliasTest, DefaultAliasJoinsSpaceKindNameAndVersion) {
  EXPECT_EQ(default_relationship_alias(card_ref(spec::CardKind::Model, "churn", "1.4.0")), "default-Model-churn-1.4.0");
  EXPECT_EQ(default_relationship_alias(
                card_ref(spec::CardKind::Mcp, "tools", "2.0.0-rc.1", "team", "01890a5d-ac96-774b-bcce-b302099a8057")),
            "team-Mcp-tools-2.0.0-rc.1");
  // Build metadata gives an alias that is not a safe path.
  const std::string with_build = default_relationship_alias(card_ref(spec::CardKind::Data, "rows", "1.0.0+b7"));
  EXPECT_EQ(with_build, "default-Data-rows-1.0.0+b7");
  EXPECT_EQ(velk_error_outcome_of([&] { check_bundle_alias(with_build); }, "ok").message,
            "relationship alias is not a safe bundle path");
}

TEST(BundleAliasTest, HydrationCardErrorCarriesTheReferenceValue) {
  const spec::VelkError bare = hydration_card_error("m", card_ref(spec::CardKind::Model, "churn", "1.4.0"));
  EXPECT_EQ(velk::testing::velk_error_outcome(bare),
            (VelkErrorOutcome{std::string(kCardSpecCode), "m",
                              Json::parse(R"({"card_ref":{"kind":"Model","name":"churn","version":"1.4.0"}})")}));
  EXPECT_EQ(velk::testing::velk_error_outcome(bare).details["card_ref"].dump(),
            R"({"kind":"Model","name":"churn","version":"1.4.0"})");
  const spec::VelkError full = hydration_card_error(
      "n", card_ref(spec::CardKind::Service, "svc", "1.0.0", "team", "01890a5d-ac96-774b-bcce-b302099a8057"));
  EXPECT_EQ(
      full.details()["card_ref"].dump(),
      R"({"kind":"Service","name":"svc","version":"1.0.0","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057"})");
}

TEST(BundlePathTest, ArtifactPathsStayInsideTheirDirectory) {
  struct Case {
    std::string path;
    bool confined;
  };
  const std::vector<Case> cases = {
      {"model.joblib", true},
      {"data/train.parquet", true},
      {"a/b/c-d_e.f", true},
      {"...", true},
      {"", false},
      {"/etc/passwd", false},
      {"a//b", false},
      {"a/", false},
      {"./a", false},
      {"a/./b", false},
      {"../a", false},
      {"a/../../b", false},
      {"a\\b", false},
      {"a b", false},
      {"a/b c", false},
      {"caf\xc3\xa9", false},
  };
  const spec::CardRef owner = card_ref(spec::CardKind::Model, "churn", "1.4.0", "team");
  for (const Case& c : cases) {
    EXPECT_EQ(is_confined_artifact_path(c.path), c.confined) << c.path;
    const VelkErrorOutcome outcome = velk_error_outcome_of([&] { check_artifact_path(c.path, owner); }, "ok");
    EXPECT_EQ(outcome.message, c.confined ? "" : "artifact path is not confined to the hydrated bundle") << c.path;
    if (!c.confined) {
      EXPECT_EQ(outcome.details["card_ref"]["name"], "churn");
    }
  }
}

TEST(BundlePathTest, RelativePathsDropTheRootOrRefuseAnEscape) {
  const std::filesystem::path root = "/tmp/out/.state.staging-1";
  EXPECT_EQ(bundle_relative_path(root / "cards/root/card.yaml", root), "cards/root/card.yaml");
  EXPECT_EQ(bundle_relative_path(root / "cards/root/card.yaml", "/tmp/out/.state.staging-1/"), "cards/root/card.yaml");
  EXPECT_EQ(bundle_relative_path("/tmp/out/.state.staging-1/x/bad\xff.bin", root), "x/bad\xef\xbf\xbd.bin");
  for (const std::filesystem::path& outside :
       {std::filesystem::path("/tmp/out/other/card.yaml"), std::filesystem::path("/tmp/out/.state.staging-10/a"),
        std::filesystem::path("cards/root/card.yaml"), root / "cards/../../escape"}) {
    EXPECT_EQ(velk_error_outcome_of([&] { bundle_relative_path(outside, root); }, "ok"),
              (VelkErrorOutcome{std::string(kCardSpecCode), "hydrated path escaped bundle destination",
                                Json::object({{"path", outside.string()}, {"root", root.string()}})}))
        << outside;
  }
}

}  // namespace
}  // namespace velk::client
