#include "loader/submission_artifacts.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "card_fixtures.hpp"
#include "file_access.hpp"
#include "loader/workspace_paths.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using fixtures::diagnostic_lines;
using fixtures::policy_card;
using testing::ScopedEnv;
using testing::ScratchDirectory;
using Lines = std::vector<std::string>;

std::string card_with_artifacts(const std::string& name, const std::vector<std::string>& paths) {
  std::string text = policy_card(name) + "artifacts:\n";
  for (const std::string& path : paths) text += "  - {relative_path: " + path + "}\n";
  return text;
}

class ArtifactResolution : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  ScopedEnv home_{"HOME", std::nullopt};
  void SetUp() override { dir_.make_dir(".git"); }

  // A workspace of one card at cards/card.yml that declares `paths`, as
  // given (the card file reader would refuse some of them), resolved: the
  // artifact map as "<declared> -> <file>" lines, or the diagnostics.
  Lines resolved(const std::vector<std::string>& paths) {
    CardWorkspace workspace;
    workspace.root = dir_.path();
    WorkspaceEntry entry;
    entry.path = dir_.path() / "cards/card.yml";
    for (const std::string& path : paths) entry.submission.artifacts.push_back({path, {}, {}, {}});
    workspace.entries.push_back(entry);
    Lines lines;
    try {
      const SubmissionArtifacts result = resolve_submission_artifacts(std::move(workspace));
      EXPECT_EQ(result.submissions, std::vector<CardSubmission>{entry.submission});
      for (const auto& [declared, artifact] : result.artifact_paths) {
        lines.push_back(declared + " -> " + artifact.path.lexically_relative(dir_.path()).string());
      }
    } catch (const LoaderFailure& failure) {
      lines = diagnostic_lines(failure.diagnostics());
    }
    return lines;
  }
};

TEST_F(ArtifactResolution, DeclaredFilesBesideTheCard) {
  dir_.write("cards/card.yml", policy_card("rules"));
  dir_.write("cards/weights/model.bin", "w");
  dir_.write("cards/model.bin", "m");
  EXPECT_EQ(resolved({"weights/model.bin", "./model.bin", "model.bin"}),
            (Lines{"./model.bin -> cards/model.bin", "model.bin -> cards/model.bin",
                   "weights/model.bin -> cards/weights/model.bin"}));
  EXPECT_EQ(resolved({}), Lines{});
}

TEST_F(ArtifactResolution, EachFailureNamesTheCardFile) {
  dir_.write("cards/card.yml", policy_card("rules"));
  dir_.write("model.bin", "m");
  dir_.make_dir("cards/folder");
  dir_.write("cards/a.bin", "a");
  const struct {
    std::vector<std::string> artifacts;
    std::string outcome;
  } cases[] = {
      {{"../../model.bin"}, "VELK_LOADER_400_PATH_ESCAPE | path reference escapes workspace | card.yml"},
      {{"missing.bin"}, "VELK_LOADER_400_IO | No such file or directory (os error 2) | card.yml"},
      {{"folder"}, "VELK_LOADER_400_INVALID_ENVELOPE | referenced artifact is not a regular file: folder | card.yml"},
      {{"a.bin", "folder", "a.bin"},
       "VELK_LOADER_400_INVALID_ENVELOPE | referenced artifact is not a regular file: folder | card.yml"},
      {{"a.bin", "a.bin"}, "VELK_LOADER_400_INVALID_ENVELOPE | duplicate artifact path: a.bin | card.yml"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolved(c.artifacts), Lines{c.outcome}) << c.artifacts.back();
}

TEST_F(ArtifactResolution, AFileThatCannotBeOpenedIsAnIoFailure) {
  dir_.write("cards/card.yml", policy_card("rules"));
  testing::open_to_everyone(dir_.path());
  const stdfs::path secret = dir_.write("cards/secret.bin", "s");
  ::chmod(secret.c_str(), 0);
  const testing::WithoutFileAccessOverride unprivileged;
  EXPECT_EQ(resolved({"secret.bin"}), Lines{"VELK_LOADER_400_IO | Permission denied (os error 13) | card.yml"});
}

TEST_F(ArtifactResolution, DeclaredArtifactsOfALoadedCard) {
  dir_.write("cards/data/rows.parquet", "rows");
  const stdfs::path card = dir_.write("cards/card.yml", card_with_artifacts("rules", {"data/rows.parquet"}));
  const SubmissionArtifacts result = resolve_submission_artifacts(load_card_workspace(card, 1));
  ASSERT_EQ(result.submissions.size(), 1U);
  EXPECT_EQ(result.submissions[0].artifacts.at(0).relative_path, "data/rows.parquet");
  EXPECT_EQ(result.artifact_paths.at("data/rows.parquet").path, dir_.path() / "cards/data/rows.parquet");
}

TEST_F(ArtifactResolution, AWorkspaceWithAnErrorIsGivenBackUntouched) {
  CardWorkspace workspace;
  workspace.diagnostics.push_back(path_escape_diagnostic("/w/card.yml"));
  workspace.diagnostics.push_back(diagnostic_from_error(
      spec::VelkError(spec::VelkErrorKind::LoaderPathAbsoluteAdvisory, "absolute path breaks portability"), "/w/x.yml",
      std::nullopt, true));
  const LoaderDiagnostics given = workspace.diagnostics;
  try {
    resolve_submission_artifacts(std::move(workspace));
    ADD_FAILURE() << "a workspace with an error was accepted";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(failure.diagnostics(), given);
  }
}

TEST_F(ArtifactResolution, TheUploaderReadsTheFileThatWasChecked) {
  const stdfs::path file = dir_.write("cards/model.bin", "weights");
  SubmissionArtifacts result = resolve_submission_artifacts(
      load_card_workspace(dir_.write("cards/card.yml", card_with_artifacts("rules", {"model.bin"})), 1));
  const ResolvedArtifact artifact = result.artifact_paths.at("model.bin");
  EXPECT_EQ(artifact.path, file);
  EXPECT_EQ(artifact.identity.size, 7U);
  {
    const CheckedArtifactFile opened = open_checked_artifact(artifact);
    char buffer[16] = {};
    EXPECT_EQ(::read(opened.descriptor(), buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer), "weights");
  }
  // Replaced by another file, or rewritten: refused.
  stdfs::remove(file);
  dir_.write("cards/model.bin", "weights");
  try {
    open_checked_artifact(artifact);
    ADD_FAILURE() << "a replaced artifact was opened";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(diagnostic_lines(failure.diagnostics()),
              Lines{"VELK_LOADER_400_INVALID_ENVELOPE | artifact changed since it was checked | model.bin"});
  }
  // A link put in its place is not followed.
  stdfs::remove(file);
  stdfs::create_symlink(dir_.write("cards/other.bin", "other"), file);
  try {
    open_checked_artifact(artifact);
    ADD_FAILURE() << "a link was followed";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(failure.diagnostics().at(0).code, "VELK_LOADER_400_IO");
  }
}

TEST_F(ArtifactResolution, CardsWithArtifactsAreLoadedAlone) {
  dir_.write("ws/model.yml", card_with_artifacts("rules", {"model", "model/weights.bin"}));
  const stdfs::path card = dir_.path() / "ws/model.yml";
  try {
    load_card_workspace(card, 1);
    ADD_FAILURE() << "conflicting artifact paths were accepted";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(diagnostic_lines(failure.diagnostics()),
              Lines{"VELK_LOADER_400_INVALID_ENVELOPE | duplicate artifact path model/weights.bin conflicts with model "
                    "(first authored at " +
                    card.string() + ") | model.yml"});
  }
  dir_.write("ws/model.yml", card_with_artifacts("rules", {"model/weights.bin"}));
  dir_.write("ws/other.yml", policy_card("other"));
  try {
    load_card_workspace(dir_.path() / "ws", 1);
    ADD_FAILURE() << "a card with artifacts was loaded with another";
  } catch (const LoaderFailure& failure) {
    const LoaderDiagnostic& alone = failure.diagnostics().at(0);
    EXPECT_EQ(alone.code, "VELK_REGISTRY_400_HEAVY_ARTIFACT_NOT_SOLE_SUBMISSION");
    EXPECT_EQ(
        alone.message,
        "[VELK_REGISTRY_400_HEAVY_ARTIFACT_NOT_SOLE_SUBMISSION] a submission with artifacts must be loaded alone");
    EXPECT_EQ(alone.details, Json({{"artifact_count", 1}, {"submission_count", 2}}));
    EXPECT_EQ(alone.path, card);
  }
}

}  // namespace
}  // namespace velk::loader
