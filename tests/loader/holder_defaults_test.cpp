// The workspace defaults of card holders: the merge of a configuration into
// a holder's space, labels and annotations, and the once-only read of
// velk.toml behind it.

#include "loader/holder_defaults.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "loader/velk_toml_reader.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using testing::ScratchDirectory;

constexpr const char* kHolderToml =
    "[defaults]\nspace = \"team\"\n[defaults.labels]\nteam = \"b\"\nenv = \"dev\"\n"
    "[defaults.annotations]\nnote = \"from defaults\"\n"
    "[kind.Agent]\nspace = \"agents\"\n[kind.Agent.labels]\ntier = \"gold\"\nenv = \"prod\"\n";

struct HolderFields {
  std::optional<std::string> space;
  spec::LabelMap labels;
  cards::AnnotationMap annotations;
};

HolderFields holder_defaults_for(spec::CardKind kind, HolderFields fields, const VelkConfig& config) {
  apply_holder_defaults(config, kind, fields.space, fields.labels, fields.annotations);
  return fields;
}

TEST(HolderDefaults, ArgumentThenKindTableThenDefaults) {
  const VelkConfig config = read_velk_toml(kHolderToml, "velk.toml");

  const HolderFields agent = holder_defaults_for(spec::CardKind::Agent, {}, config);
  EXPECT_EQ(agent.space, "agents");
  EXPECT_EQ(agent.labels, (spec::LabelMap{{"env", "prod"}, {"team", "b"}, {"tier", "gold"}}));
  EXPECT_EQ(agent.annotations, (cards::AnnotationMap{{"note", "from defaults"}}));

  const HolderFields data = holder_defaults_for(spec::CardKind::Data, {}, config);
  EXPECT_EQ(data.space, "team");
  EXPECT_EQ(data.labels, (spec::LabelMap{{"env", "dev"}, {"team", "b"}}));

  // The holder's own values win, key by key; its space is never replaced,
  // even by one the rules would refuse.
  const HolderFields own =
      holder_defaults_for(spec::CardKind::Agent, {std::string("ab"), {{"team", "a"}}, {{"note", "mine"}}}, config);
  EXPECT_EQ(own.space, "ab");
  EXPECT_EQ(own.labels, (spec::LabelMap{{"env", "prod"}, {"team", "a"}, {"tier", "gold"}}));
  EXPECT_EQ(own.annotations, (cards::AnnotationMap{{"note", "mine"}}));
}

TEST(HolderDefaults, NoSpaceAnywhereLeavesItAbsent) {
  const VelkConfig config = read_velk_toml("[kind.Model]\nspace = \"models\"\n", "velk.toml");
  EXPECT_EQ(holder_defaults_for(spec::CardKind::Prompt, {}, config).space, std::nullopt);
  EXPECT_EQ(holder_defaults_for(spec::CardKind::Model, {}, config).space, "models");
  EXPECT_EQ(holder_defaults_for(spec::CardKind::Prompt, {}, VelkConfig{}).space, std::nullopt);
}

TEST(WorkspaceConfigCacheTest, ReadsOnceAndKeepsTheOutcome) {
  int reads = 0;
  WorkspaceConfigCache cache([&] {
    ++reads;
    return read_velk_toml("[defaults]\nspace = \"team\"\n", "velk.toml");
  });
  EXPECT_EQ(cache.outcome().defaults.space->text(), "team");
  EXPECT_EQ(cache.outcome().defaults.space->text(), "team");
  EXPECT_EQ(reads, 1);
}

// A failed read is thrown to each caller and kept by none: the read after
// it is made again and kept once it succeeds.
TEST(WorkspaceConfigCacheTest, AFailedReadIsThrownAndReadAgain) {
  int reads = 0;
  WorkspaceConfigCache cache([&]() -> VelkConfig {
    if (++reads == 1) throw std::runtime_error("unreadable");
    return read_velk_toml("[defaults]\nspace = \"team\"\n", "velk.toml");
  });
  EXPECT_THROW(cache.outcome(), std::runtime_error);
  EXPECT_EQ(cache.outcome().defaults.space->text(), "team");
  EXPECT_EQ(cache.outcome().defaults.space->text(), "team");
  EXPECT_EQ(reads, 2);
}

// The process's own loader, run from a workspace directory: a velk.toml
// found there is read once, and a later edit of it changes nothing.
TEST(WorkspaceConfigCacheTest, WorkspaceFileFromTheCurrentDirectory) {
  ScratchDirectory workspace;
  workspace.make_dir(".git");
  const stdfs::path file = workspace.write("velk.toml", "[defaults]\nspace = \"team\"\n");
  stdfs::permissions(file, stdfs::perms::owner_read | stdfs::perms::owner_write);
  const stdfs::path inner = workspace.make_dir("cards/agents");
  const stdfs::path before = stdfs::current_path();
  stdfs::current_path(inner);
  WorkspaceConfigCache cache([] { return load_workspace_config(std::nullopt); });
  const VelkConfig first = cache.outcome();
  workspace.write("velk.toml", "[defaults]\nspace = \"other\"\n");
  const VelkConfig second = cache.outcome();
  stdfs::current_path(before);
  EXPECT_EQ(first.defaults.space->text(), "team");
  EXPECT_EQ(second, first);
}

TEST(WorkspaceConfigCacheTest, MalformedWorkspaceFileIsThrown) {
  ScratchDirectory workspace;
  workspace.make_dir(".git");
  const stdfs::path file = workspace.write("velk.toml", "[defaults\nspace = \n");
  stdfs::permissions(file, stdfs::perms::owner_read | stdfs::perms::owner_write);
  const stdfs::path before = stdfs::current_path();
  stdfs::current_path(workspace.path());
  WorkspaceConfigCache cache([] { return load_workspace_config(std::nullopt); });
  bool thrown = false;
  try {
    cache.outcome();
  } catch (const ConfigError&) {
    thrown = true;
  }
  stdfs::current_path(before);
  EXPECT_TRUE(thrown);
}

}  // namespace
}  // namespace velk::loader
