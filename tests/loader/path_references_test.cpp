#include "loader/path_references.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_fixtures.hpp"
#include "loader/workspace_loader.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using fixtures::data_card;
using fixtures::diagnostic_lines;
using fixtures::model_card;
using testing::ScopedEnv;
using testing::ScratchDirectory;
using Lines = std::vector<std::string>;

// A chain of Data cards link0.yml -> link1.yml -> ... -> link<last>.yml,
// each referring to the next by a relative path.
void write_chain(const ScratchDirectory& dir, std::size_t last) {
  for (std::size_t i = 0; i <= last; ++i) {
    std::vector<std::string> refs;
    if (i < last) refs.push_back("link" + std::to_string(i + 1) + ".yml");
    dir.write("cards/link" + std::to_string(i) + ".yml", data_card("link" + std::to_string(i), "1.0.0", "team", refs));
  }
}

struct PathLoad {
  Lines names;        // submission order, when the load succeeded
  Lines diagnostics;  // every diagnostic, warnings included
};

PathLoad load_from(const stdfs::path& entry) {
  PathLoad outcome;
  try {
    const CardWorkspace workspace = load_card_workspace(entry, 1);
    for (const auto& card : workspace.entries) outcome.names.push_back(card.submission.metadata.name.text());
    outcome.diagnostics = diagnostic_lines(workspace.diagnostics);
  } catch (const LoaderFailure& failure) {
    outcome.diagnostics = diagnostic_lines(failure.diagnostics());
  }
  return outcome;
}

class PathReferences : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  ScopedEnv home_{"HOME", std::nullopt};
  void SetUp() override { dir_.make_dir(".git"); }
};

TEST_F(PathReferences, AChainIsFollowedEightCardsDeep) {
  write_chain(dir_, 8);
  const PathLoad eight = load_from(dir_.path() / "cards/link0.yml");
  EXPECT_EQ(eight.names, (Lines{"link8", "link7", "link6", "link5", "link4", "link3", "link2", "link1", "link0"}));
  EXPECT_TRUE(eight.diagnostics.empty());
}

TEST_F(PathReferences, ANinthLevelIsRefusedAndLeftUnresolved) {
  write_chain(dir_, 9);
  const PathLoad nine = load_from(dir_.path() / "cards/link0.yml");
  EXPECT_EQ(
      nine.diagnostics,
      (Lines{"VELK_LOADER_400_INVALID_ENVELOPE | Path reference depth exceeds the maximum of 8 | link8.yml",
             "VELK_REGISTRY_400_UNRESOLVED_PATH_REF | unresolved path reference at spec.card_refs[0] | link8.yml"}));
}

TEST_F(PathReferences, MutualReferencesResolveToEachOtherAndEndInACycle) {
  dir_.write("cards/a.yml", data_card("alpha", "1.0.0", "team", {"b.yml"}));
  dir_.write("cards/b.yml", model_card("beta", {"a.yml"}));
  const PathLoad mutual = load_from(dir_.path() / "cards/a.yml");
  ASSERT_EQ(mutual.diagnostics.size(), 1U);
  EXPECT_EQ(mutual.diagnostics[0].rfind("VELK_REGISTRY_400_DEPENDENCY_CYCLE | dependency cycle among submissions: ", 0),
            0U)
      << mutual.diagnostics[0];
  EXPECT_EQ(mutual.diagnostics[0].substr(mutual.diagnostics[0].size() - 5), "a.yml");
}

TEST_F(PathReferences, TwoSitesNamingOneFileReadItOnce) {
  dir_.write("cards/data.yml", data_card("rows"));
  dir_.write("cards/model.yml", model_card("churn", {"data.yml", "./data.yml", "../cards/data.yml"}));
  const PathLoad once = load_from(dir_.path() / "cards/model.yml");
  EXPECT_EQ(once.names, (Lines{"rows", "churn"}));
}

TEST_F(PathReferences, TheTargetMustHoldOneCardWithAnExactPin) {
  dir_.write("cards/two.yml", data_card("first") + "---\n" + data_card("second"));
  dir_.write("cards/partial.yml", data_card("partial", "1.2"));
  dir_.write("cards/model.yml", model_card("churn", {"two.yml", "partial.yml"}));
  EXPECT_EQ(
      load_from(dir_.path() / "cards/model.yml").diagnostics,
      (Lines{"VELK_LOADER_400_INVALID_ENVELOPE | Referenced file contains multiple cards: two.yml | model.yml",
             "VELK_LOADER_400_INVALID_ENVELOPE | Path references require an exact metadata.version pin | partial.yml",
             "VELK_REGISTRY_400_UNRESOLVED_PATH_REF | unresolved path reference at spec.card_refs[0] | model.yml",
             "VELK_REGISTRY_400_UNRESOLVED_PATH_REF | unresolved path reference at spec.card_refs[1] | model.yml"}));
}

TEST_F(PathReferences, AWorkspaceFileOfSeveralCardsIsNoTargetEither) {
  // Both files are cards of the workspace; the reference to the file of two
  // cards names neither of them.
  dir_.write("cards/two.yml", data_card("first") + "---\n" + data_card("second"));
  dir_.write("cards/model.yml", model_card("churn", {"two.yml"}));
  const Lines diagnostics = load_from(dir_.path() / "cards").diagnostics;
  ASSERT_GE(diagnostics.size(), 2U);
  EXPECT_EQ(diagnostics[0],
            "VELK_LOADER_400_INVALID_ENVELOPE | Referenced file contains multiple cards: two.yml | model.yml");
  EXPECT_EQ(diagnostics[1],
            "VELK_REGISTRY_400_UNRESOLVED_PATH_REF | unresolved path reference at spec.card_refs[0] | model.yml");
}

TEST_F(PathReferences, AFailingTargetGivesItsOwnDiagnosticsThenTheParseError) {
  dir_.write("cards/bad.yml", "kind: Data\nmetadata: [\n");
  dir_.write("cards/model.yml", model_card("churn", {"bad.yml"}));
  const Lines diagnostics = load_from(dir_.path() / "cards/model.yml").diagnostics;
  ASSERT_EQ(diagnostics.size(), 3U);
  EXPECT_EQ(diagnostics[0].rfind("VELK_LOADER_400_YAML_SYNTAX | ", 0), 0U) << diagnostics[0];
  EXPECT_EQ(diagnostics[0].substr(diagnostics[0].size() - 7), "bad.yml");
  EXPECT_EQ(diagnostics[1], "VELK_LOADER_400_INVALID_ENVELOPE | referenced card failed to parse: " +
                                (dir_.path() / "cards/bad.yml").string() + " | model.yml");
}

TEST_F(PathReferences, EscapesAndAbsolutePaths) {
  const ScratchDirectory outside;
  const stdfs::path foreign = outside.write("data.yml", data_card("foreign"));
  dir_.write("cards/data.yml", data_card("rows"));
  dir_.write("cards/model.yml", model_card("churn", {(dir_.path() / "cards/data.yml").string()}));
  const PathLoad absolute = load_from(dir_.path() / "cards/model.yml");
  EXPECT_EQ(absolute.names, (Lines{"rows", "churn"}));
  EXPECT_EQ(absolute.diagnostics,
            Lines{"VELK_LOADER_400_PATH_ABSOLUTE_ADVISORY | absolute path breaks portability | model.yml"});

  dir_.write("cards/model.yml", model_card("churn", {foreign.string(), "../../" + foreign.filename().string()}));
  EXPECT_EQ(
      load_from(dir_.path() / "cards/model.yml").diagnostics,
      (Lines{"VELK_LOADER_400_PATH_ABSOLUTE_ADVISORY | absolute path breaks portability | model.yml",
             "VELK_LOADER_400_PATH_ESCAPE | path reference escapes workspace | data.yml",
             "VELK_LOADER_400_INVALID_ENVELOPE | referenced card failed to parse: " + foreign.string() + " | model.yml",
             "VELK_LOADER_400_PATH_ESCAPE | path reference escapes workspace | model.yml",
             "VELK_REGISTRY_400_UNRESOLVED_PATH_REF | unresolved path reference at spec.card_refs[0] | model.yml",
             "VELK_REGISTRY_400_UNRESOLVED_PATH_REF | unresolved path reference at spec.card_refs[1] | model.yml"}));
}

TEST_F(PathReferences, ACardReferenceWithoutSpaceTakesTheReferringCardsSpace) {
  dir_.write("cards/model.yml", model_card("churn",
                                           {"{kind: Data, name: rows, version: '1.0.0'}",
                                            "{kind: Data, name: other, version: '1.0.0', space: theirs}"},
                                           "1.0.0", "payments"));
  const CardWorkspace workspace = load_card_workspace(dir_.path() / "cards/model.yml", 1);
  const Json& refs = workspace.entries.at(0).submission.spec["card_refs"];
  EXPECT_EQ(refs[0]["space"], "payments");
  EXPECT_EQ(refs[1]["space"], "theirs");
}

TEST(PathReferenceIdentity, APinnedTargetIsReferencedWithoutItsUid) {
  LoadedCard card;
  card.source_path = "/w/data.yml";
  card.kind = spec::CardKind::Data;
  card.metadata.name = spec::CardName::parse("rows");
  card.metadata.space = spec::SpaceName::parse("team");
  card.metadata.uid = spec::CardUid::parse("01890a5d-ac96-774b-bcce-b302099a8057");
  card.metadata.version = spec::parse_register_version("1.2.3");
  const spec::CardRef ref = card_ref_of_loaded_card(card);
  EXPECT_EQ(spec::fmt_card_ref(ref), "team/Data/rows@1.2.3");
  card.metadata.version = spec::parse_register_version("1.2");
  try {
    card_ref_of_loaded_card(card);
    ADD_FAILURE() << "a partial version was accepted";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(
        diagnostic_lines(failure.diagnostics()),
        Lines{"VELK_LOADER_400_INVALID_ENVELOPE | Path references require an exact metadata.version pin | data.yml"});
  }
}

}  // namespace
}  // namespace velk::loader
