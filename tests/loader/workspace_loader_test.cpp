#include "loader/workspace_loader.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <variant>
#include <vector>

#include "card_fixtures.hpp"
#include "file_access.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using fixtures::data_card;
using fixtures::diagnostic_lines;
using fixtures::model_card;
using fixtures::policy_card;
using testing::ScopedEnv;
using testing::ScratchDirectory;
using Lines = std::vector<std::string>;

// The diagnostics of a load that must fail.
LoaderDiagnostics load_failure(const stdfs::path& entry) {
  try {
    load_card_workspace(entry, 1);
  } catch (const LoaderFailure& failure) {
    return failure.diagnostics();
  }
  ADD_FAILURE() << "the load of " << entry << " succeeded";
  return {};
}

// A load that must succeed; a failure shows its diagnostics.
CardWorkspace load_success(const stdfs::path& entry, std::size_t threads = 1) {
  try {
    return load_card_workspace(entry, threads);
  } catch (const LoaderFailure& failure) {
    std::string shown;
    for (const std::string& line : diagnostic_lines(failure.diagnostics())) shown += "\n  " + line;
    ADD_FAILURE() << "the load of " << entry << " failed:" << shown;
    return {};
  }
}

// The names of the loaded cards, in submission order.
Lines loaded_names(const CardWorkspace& workspace) {
  Lines names;
  for (const WorkspaceEntry& entry : workspace.entries) names.push_back(entry.submission.metadata.name.text());
  return names;
}

class WorkspaceLoad : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  ScopedEnv home_{"HOME", std::nullopt};
  // The scratch directory is the workspace: the search for velk.toml stops
  // here.
  void SetUp() override { dir_.make_dir(".git"); }
};

TEST_F(WorkspaceLoad, ReadsCardFilesInComponentOrderAndNothingElse) {
  for (const char* name : {"b.yml", "a/c.yaml", "a.yml", "a-b.yml", ".hidden.yml", ".dir/d.yml"}) {
    dir_.write(name, "spec: {}\n");
  }
  for (const char* name : {"Card.YML", "notes.txt", "card.yml.orig", ".yml", "x.yaml/inner.txt"}) {
    dir_.write(name, "not a card: [\n");
  }
  const Lines expected = {
      "VELK_LOADER_400_INVALID_ENVELOPE | Missing required field: kind | d.yml",
      "VELK_LOADER_400_INVALID_ENVELOPE | Missing required field: kind | .hidden.yml",
      "VELK_LOADER_400_INVALID_ENVELOPE | Missing required field: kind | c.yaml",
      "VELK_LOADER_400_INVALID_ENVELOPE | Missing required field: kind | a-b.yml",
      "VELK_LOADER_400_INVALID_ENVELOPE | Missing required field: kind | a.yml",
      "VELK_LOADER_400_INVALID_ENVELOPE | Missing required field: kind | b.yml",
  };
  EXPECT_EQ(diagnostic_lines(load_failure(dir_.path())), expected);
}

TEST_F(WorkspaceLoad, EntryFailures) {
  const LoaderDiagnostics missing = load_failure("no/such/entry");
  ASSERT_EQ(missing.size(), 1U);
  EXPECT_EQ(missing[0].code, "VELK_LOADER_400_IO");
  EXPECT_EQ(missing[0].path, "no/such/entry");
  EXPECT_EQ(missing[0].message, "[VELK_LOADER_400_IO] No such file or directory (os error 2)");

  dir_.make_dir("empty/sub");
  dir_.write("empty/readme.md", "# nothing\n");
  EXPECT_EQ(diagnostic_lines(load_failure(dir_.path() / "empty")),
            Lines{"VELK_LOADER_400_INVALID_ENVELOPE | Cannot order an empty card tree | <loader>"});

  ASSERT_EQ(::mkfifo((dir_.path() / "pipe.yml").c_str(), 0600), 0);
  EXPECT_EQ(diagnostic_lines(load_failure(dir_.path() / "pipe.yml")),
            Lines{"VELK_LOADER_400_IO | loader entry is neither a file nor a directory | pipe.yml"});
}

TEST_F(WorkspaceLoad, AFileEntryIsReadWhateverItsNameWithTheConfigurationAbove) {
  dir_.write("velk.toml", "[defaults]\nspace = \"shared\"\n");
  const stdfs::path entry = dir_.write("cards/model.card", model_card("churn", {}, "1.0.0", ""));
  const CardWorkspace workspace = load_success(entry);
  ASSERT_EQ(workspace.entries.size(), 1U);
  EXPECT_EQ(workspace.entries[0].submission.metadata.space->text(), "shared");
  EXPECT_EQ(workspace.entries[0].path, entry);
  EXPECT_EQ(workspace.root, dir_.path());
  EXPECT_TRUE(workspace.diagnostics.empty());
}

TEST_F(WorkspaceLoad, DefaultSpacesPerKindThenDefaultsThenFallback) {
  const std::string config =
      "[defaults]\nspace = \"team\"\nlabels = {tier = \"gold\", owner = \"ops\"}\n"
      "[kind.Model]\nspace = \"mlops\"\nlabels = {tier = \"silver\"}\n";
  dir_.write("ws/velk.toml", config);
  dir_.write("ws/data.yml", data_card("rows", "1.0.0", ""));
  dir_.write("ws/model.yml", model_card("churn", {"data.yml"}, "1.0.0", ""));
  const CardWorkspace workspace = load_success(dir_.path() / "ws");
  ASSERT_EQ(loaded_names(workspace), (Lines{"rows", "churn"}));
  const cards::Metadata& data = workspace.entries[0].submission.metadata;
  const cards::Metadata& model = workspace.entries[1].submission.metadata;
  EXPECT_EQ(data.space->text(), "team");
  EXPECT_EQ(model.space->text(), "mlops");
  EXPECT_EQ(data.labels, (spec::LabelMap{{"owner", "ops"}, {"tier", "gold"}}));
  EXPECT_EQ(model.labels, (spec::LabelMap{{"owner", "ops"}, {"tier", "silver"}}));
  // The path reference takes the space the referenced card was given.
  EXPECT_EQ(workspace.entries[1].submission.spec["card_refs"][0]["sibling"]["space"], "team");

  dir_.write("bare/data.yml", data_card("rows", "1.0.0", ""));
  const CardWorkspace bare = load_success(dir_.path() / "bare");
  EXPECT_EQ(bare.entries[0].submission.metadata.space->text(), "default");
}

TEST_F(WorkspaceLoad, TheSearchForVelkTomlStopsAtGit) {
  dir_.write("velk.toml", "[defaults]\nspace = \"outer\"\n");
  dir_.make_dir("repo/.git");
  dir_.write("repo/cards/data.yml", data_card("rows", "1.0.0", ""));
  const CardWorkspace workspace = load_success(dir_.path() / "repo/cards");
  EXPECT_EQ(workspace.entries[0].submission.metadata.space->text(), "default");
  EXPECT_EQ(workspace.root, dir_.path() / "repo/cards");
}

TEST_F(WorkspaceLoad, ABrokenVelkTomlEndsTheLoadBeforeAnyCardIsRead) {
  dir_.write("velk.toml", "[defaults\n");
  dir_.write("broken.yml", "kind: [\n");
  const LoaderDiagnostics diagnostics = load_failure(dir_.path());
  ASSERT_EQ(diagnostics.size(), 1U);
  EXPECT_EQ(diagnostics[0].code, "VELK_LOADER_400_CONFIG_LOAD_FAILED");
  EXPECT_EQ(
      diagnostics[0].message.rfind(
          "[VELK_LOADER_400_CONFIG_LOAD_FAILED] toml parse error at " + (dir_.path() / "velk.toml").string() + ": ", 0),
      0U)
      << diagnostics[0].message;
  EXPECT_EQ(diagnostics[0].path, dir_.path());
  EXPECT_FALSE(diagnostics[0].details);
}

TEST_F(WorkspaceLoad, AVelkTomlOthersCanWriteIsNotRead) {
  const stdfs::path config = dir_.write("velk.toml", "[defaults]\nspace = \"theirs\"\n");
  ::chmod(config.c_str(), 0666);
  dir_.write("rules.yml", policy_card("rules", "1.0.0", ""));
  EXPECT_EQ(diagnostic_lines(load_failure(dir_.path())),
            Lines{"VELK_LOADER_400_CONFIG_LOAD_FAILED | io error at " + config.string() +
                  ": refusing to read a velk.toml that other users can write (mode 0666) | " +
                  dir_.path().filename().string()});
}

TEST_F(WorkspaceLoad, ALinkOutOfTheWorkspaceFailsTheWalk) {
  const ScratchDirectory outside;
  const stdfs::path target = outside.write("card.yml", policy_card("rules"));
  dir_.write("ws/ok.yml", policy_card("other"));
  stdfs::create_symlink(target, dir_.path() / "ws/x.yml");
  const LoaderDiagnostics diagnostics = load_failure(dir_.path() / "ws");
  ASSERT_EQ(diagnostics.size(), 1U);
  EXPECT_EQ(diagnostics[0].code, "VELK_LOADER_400_PATH_ESCAPE");
  EXPECT_EQ(diagnostics[0].path, dir_.path() / "ws/x.yml");
  EXPECT_EQ(diagnostics[0].details, Json({{"reason", "outside_workspace"}}));

  // A link inside the workspace is read as the file it names, once.
  stdfs::remove(dir_.path() / "ws/x.yml");
  stdfs::create_symlink(dir_.path() / "ws/ok.yml", dir_.path() / "ws/y.yml");
  const Lines twice = diagnostic_lines(load_failure(dir_.path() / "ws"));
  ASSERT_EQ(twice.size(), 2U);
  EXPECT_EQ(twice[0],
            "VELK_LOADER_400_INVALID_ENVELOPE | duplicate card identity for team/Policy/other (first authored at " +
                (dir_.path() / "ws/ok.yml").string() + ") | ok.yml");
  EXPECT_EQ(twice[1].rfind("VELK_LOADER_400_INVALID_ENVELOPE | duplicate submission identity: ", 0), 0U) << twice[1];
}

TEST_F(WorkspaceLoad, EveryFileIsReadBeforeTheReadingStageFails) {
  dir_.write("a.yml", "kind: Data\nmetadata: {name: [\n");
  dir_.write("b.yml", policy_card("fine"));
  dir_.write("c.yml", "kind: Policy\nmetadata:\n  name: x\n  name: y\nspec: {}\n");
  const LoaderDiagnostics diagnostics = load_failure(dir_.path());
  ASSERT_EQ(diagnostics.size(), 2U);
  EXPECT_EQ(diagnostics[0].code, "VELK_LOADER_400_YAML_SYNTAX");
  EXPECT_EQ(diagnostics[0].path, dir_.path() / "a.yml");
  EXPECT_EQ(diagnostics[1].message,
            "[VELK_LOADER_400_YAML_SYNTAX] metadata: duplicate entry with key \"name\" at line 3 column 3");
  EXPECT_EQ(diagnostics[1].location, (DiagnosticLocation{3, 3}));
}

TEST_F(WorkspaceLoad, DuplicateIdentitiesAndVersions) {
  dir_.write("a.yml", policy_card("rules", ""));
  dir_.write("b.yml", policy_card("rules", ""));
  dir_.write("c.yml", policy_card("rules", ""));
  const Lines twice = diagnostic_lines(load_failure(dir_.path()));
  const std::string first = " (first authored at " + (dir_.path() / "a.yml").string() + ")";
  ASSERT_EQ(twice.size(), 3U);
  EXPECT_EQ(twice[0],
            "VELK_LOADER_400_INVALID_ENVELOPE | duplicate card identity for team/Policy/rules" + first + " | b.yml");
  EXPECT_EQ(twice[1],
            "VELK_LOADER_400_INVALID_ENVELOPE | duplicate card identity for team/Policy/rules" + first + " | c.yml");

  dir_.write("a.yml", data_card("rows", "1.0.0"));
  dir_.write("b.yml", data_card("rows", "1.0.1"));
  dir_.write("c.yml", model_card("mod", {"a.yml", "b.yml"}));
  EXPECT_EQ(loaded_names(load_success(dir_.path())), (Lines{"rows", "rows", "mod"}));
}

// A file of several cards among files of one: the cards keep file order, so
// the first of two equal identities is the earlier file's.
TEST_F(WorkspaceLoad, AFileOfSeveralCardsKeepsTheCardsInFileOrder) {
  dir_.write("a.yml", policy_card("first"));
  dir_.write("c.yml", policy_card("second") + "---\n" + policy_card("rules"));
  dir_.write("d.yml", policy_card("rules"));
  dir_.write("e.yml", policy_card("first"));
  const std::string first_at = " (first authored at ";
  const Lines lines = diagnostic_lines(load_failure(dir_.path()));
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], "VELK_LOADER_400_INVALID_ENVELOPE | duplicate card identity for team/Policy/rules" + first_at +
                          (dir_.path() / "c.yml").string() + ") | d.yml");
  EXPECT_EQ(lines[1], "VELK_LOADER_400_INVALID_ENVELOPE | duplicate card identity for team/Policy/first" + first_at +
                          (dir_.path() / "a.yml").string() + ") | e.yml");
}

TEST_F(WorkspaceLoad, AnUnreadableFileIsAnIoFailureOfThatFile) {
  testing::open_to_everyone(dir_.path());
  dir_.write("a.yml", policy_card("rules"));
  const stdfs::path locked = dir_.write("b.yml", policy_card("other"));
  ::chmod(locked.c_str(), 0);
  const testing::WithoutFileAccessOverride unprivileged;
  EXPECT_EQ(diagnostic_lines(load_failure(dir_.path())),
            Lines{"VELK_LOADER_400_IO | Permission denied (os error 13) | b.yml"});
}

TEST_F(WorkspaceLoad, AnAbsolutePathAdvisoryTravelsWithASuccessfulLoad) {
  dir_.write("cards/data.yml", data_card("rows"));
  dir_.write("cards/model.yml", model_card("churn", {(dir_.path() / "cards/data.yml").string()}));
  const CardWorkspace workspace = load_success(dir_.path() / "cards/model.yml");
  ASSERT_EQ(workspace.diagnostics.size(), 1U);
  EXPECT_TRUE(workspace.diagnostics[0].advisory);
  EXPECT_EQ(workspace.diagnostics[0].details, Json({{"absolute", true}}));
  EXPECT_EQ(loaded_names(workspace), (Lines{"rows", "churn"}));
  EXPECT_EQ(workspace.entries[0].path, dir_.path() / "cards/data.yml");
}

// A tree of projects as teams keep them: a Service over Models, each over
// the Data cards of its folder, some by path and some by sibling reference.
void write_project_tree(const ScratchDirectory& dir, int projects, int data_cards) {
  std::string components;
  for (int p = 0; p < projects; ++p) {
    const std::string folder = "projects/p" + std::to_string(p) + "/";
    std::vector<std::string> refs;
    for (int d = 0; d < data_cards; ++d) {
      const std::string name = "rows-" + std::to_string(p) + "-" + std::to_string(d);
      dir.write(folder + "data/" + name + ".yaml", data_card(name, "1." + std::to_string(d) + ".0"));
      refs.push_back(d % 3 == 0 ? fixtures::sibling_yaml("Data", name, "1." + std::to_string(d) + ".0")
                                : "data/" + name + ".yaml");
    }
    dir.write(folder + "model.yml", model_card("model-" + std::to_string(p), refs));
    components += "    - {alias: m" + std::to_string(p) + ", ref: " + folder + "model.yml}\n";
  }
  dir.write("service.yml",
            "kind: Service\nmetadata: {name: scoring, version: '1.0.0'}\nspec:\n  components:\n" + components);
}

TEST_F(WorkspaceLoad, TheResultDoesNotDependOnTheNumberOfReaderThreads) {
  write_project_tree(dir_, 12, 15);
  const CardWorkspace alone = load_success(dir_.path(), 1);
  ASSERT_EQ(alone.entries.size(), 12U * 15U + 12U + 1U);
  EXPECT_EQ(alone.entries.back().submission.metadata.name.text(), "scoring");
  for (const std::size_t threads : {2U, 5U, 0U}) EXPECT_EQ(load_success(dir_.path(), threads), alone) << threads;

  // Failures too: every diagnostic, in the same order.
  dir_.write("projects/p3/data/broken.yml", "kind: [\n");
  dir_.write("projects/p7/data/rows-7-2.yaml", "kind: Widget\n");
  dir_.write("projects/p9/data/rows-9-4.yaml", data_card("ab"));
  const auto failure_with = [&](std::size_t threads) {
    try {
      load_card_workspace(dir_.path(), threads);
    } catch (const LoaderFailure& failure) {
      return failure.diagnostics();
    }
    return LoaderDiagnostics{};
  };
  const LoaderDiagnostics expected = failure_with(1);
  EXPECT_EQ(expected.size(), 3U);
  EXPECT_EQ(failure_with(0), expected);
}

}  // namespace
}  // namespace velk::loader
