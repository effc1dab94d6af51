#include "loader/workspace_config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "loader/velk_toml_reader.hpp"
#include "support/oracle.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using testing::ScopedEnv;
using testing::ScratchDirectory;

// What reading a velk.toml text gives: the error's text form, or "ok".
std::string toml_outcome(const std::string& text) {
  try {
    read_velk_toml(text, "/ws/velk.toml");
    return "ok";
  } catch (const ConfigError& error) {
    return error.what();
  }
}

struct TomlCase {
  const char* name;
  std::string text;
  std::string outcome;
};

TEST(VelkTomlSchema, RefusalsCarryTheirTextAndKeyPath) {
  const std::string at = "schema mismatch at /ws/velk.toml: ";
  const std::string ident = "identifier must match [a-z][a-z0-9_-]{2,63}\n";
  const std::vector<TomlCase> cases = {
      {"empty file", "", "ok"},
      {"top-level name", "name = \"x\"\n", at + "unknown field `name`, expected `defaults` or `kind`\n"},
      {"unknown defaults key", "[defaults]\ncolour = \"x\"\n",
       at + "unknown field `colour`, expected one of `space`, `labels`, `annotations`\nin `defaults`\n"},
      {"name in defaults wins over an unknown key", "zzz = 1\n[defaults]\nname = \"n\"\n",
       "`name` may not be defaulted; remove from table `[defaults]`"},
      {"name in a table that is no kind", "[kind.Widget]\nname = \"n\"\n",
       "`name` may not be defaulted; remove from table `[kind.Widget]`"},
      {"unknown kind", "[kind.Widget]\nspace = \"abc\"\n", at + "unknown card kind: Widget\nin `kind`\n"},
      {"lower-case kind", "[kind.agent]\n", at + "unknown card kind: agent\nin `kind`\n"},
      {"External", "[kind.External]\nspace = \"abc\"\n",
       at + "[kind.External] is reserved for the forward-compat wire catch-all and is not a valid override-table key"},
      {"External beside a bad space", "[kind.External]\n[kind.Agent]\nspace = \"ab\"\n",
       at + ident + "in `kind.Agent.space`\n"},
      {"space of two letters", "[defaults]\nspace = \"ab\"\n", at + ident + "in `defaults.space`\n"},
      {"space of three letters", "[defaults]\nspace = \"abc\"\n", "ok"},
      {"space of 64", "[defaults]\nspace = \"a" + std::string(63, 'b') + "\"\n", "ok"},
      {"space of 65", "[defaults]\nspace = \"a" + std::string(64, 'b') + "\"\n", at + ident + "in `defaults.space`\n"},
      {"space with a capital", "[defaults]\nspace = \"Abc\"\n", at + ident + "in `defaults.space`\n"},
      {"space with a digit first", "[defaults]\nspace = \"1bc\"\n", at + ident + "in `defaults.space`\n"},
      {"space as a number", "[defaults]\nspace = 5\n",
       at + "invalid type: integer `5`, expected a string\nin `defaults.space`\n"},
      {"defaults as a number", "defaults = 1.5\n",
       at + "invalid type: floating point `1.5`, expected struct Defaults\nin `defaults`\n"},
      {"kind as a string", "kind = \"x\"\n", at + "invalid type: string \"x\", expected a map\nin `kind`\n"},
      {"kind table as a boolean", "[kind]\nModel = true\n",
       at + "invalid type: boolean `true`, expected struct KindOverride\nin `kind.Model`\n"},
      {"labels as a list", "[defaults]\nlabels = [1]\n",
       at + "invalid type: sequence, expected a map\nin `defaults.labels`\n"},
      {"label value as a number", "[defaults.labels]\nteam = 1\n",
       at + "invalid type: integer `1`, expected a string\nin `defaults.labels.team`\n"},
      {"bad label key", "[defaults.labels]\n\"-team\" = \"x\"\n",
       at + "metadata key must match [prefix/]name with DNS-style prefix and qualified name\nin `defaults.labels`\n"},
      {"prefixed label key", "[defaults.labels]\n\"example.com/team\" = \"ml\"\n", "ok"},
      {"empty label value", "[defaults.labels]\nteam = \"\"\n", "ok"},
      {"label value of 63", "[defaults.labels]\nteam = \"" + std::string(63, 'a') + "\"\n", "ok"},
      {"label value of 64", "[defaults.labels]\nteam = \"" + std::string(64, 'a') + "\"\n",
       at + "label value must be empty or a qualified string with at most 63 characters\nin `defaults.labels.team`\n"},
      {"label value ending in a hyphen", "[defaults.labels]\nteam = \"ml-\"\n",
       at + "label value must be empty or a qualified string with at most 63 characters\nin `defaults.labels.team`\n"},
      {"label value with a blank", "[defaults.labels]\nteam = \"m l\"\n",
       at + "label value must be empty or a qualified string with at most 63 characters\nin `defaults.labels.team`\n"},
      {"label value with inner marks", "[defaults.labels]\nteam = \"a.b_c-d\"\n", "ok"},
      {"label given as a date", "[defaults.labels]\nsince = 2024-05-06\n", "ok"},
      {"label given as a date-time", "[defaults.labels]\nsince = 2024-05-06T07:08:09\n",
       at + "label value must be empty or a qualified string with at most 63 characters\nin `defaults.labels.since`\n"},
      {"annotation of 4096 two-byte characters",
       "[defaults.annotations]\nnote = \"" +
           [] {
             std::string text;
             for (int i = 0; i < 4096; ++i) text += "\xC3\xA9";
             return text;
           }() +
           "\"\n",
       "ok"},
      {"annotation of 4097 characters", "[defaults.annotations]\nnote = \"" + std::string(4097, 'a') + "\"\n",
       at + "annotation value must be at most 4096 characters\nin `defaults.annotations.note`\n"},
      {"defaults as a positional array", "defaults = [\"abc\", {team = \"ml\"}]\n", "ok"},
      {"defaults as an empty array", "defaults = []\n",
       at + "invalid length 0, expected struct Defaults with 3 elements\nin `defaults`\n"},
      {"defaults as a long array", "defaults = [\"abc\", {}, {}, 4]\n",
       at + "invalid length 4, expected fewer elements in array\nin `defaults`\n"},
      {"array of tables", "[[defaults]]\nspace = \"abc\"\n",
       at + "invalid type: map, expected a string\nin `defaults.space`\n"},
      {"first fault in key order", "[defaults]\nspace = \"ab\"\n[defaults.annotations]\n\"-x\" = \"y\"\n",
       at +
           "metadata key must match [prefix/]name with DNS-style prefix and qualified name\nin `defaults.annotations`\n"},
  };
  for (const TomlCase& c : cases) EXPECT_EQ(toml_outcome(c.text), c.outcome) << c.name;
}

TEST(VelkTomlSchema, ReadsDefaultsAndKindTablesInKindOrder) {
  const VelkConfig config = read_velk_toml(
      "\xEF\xBB\xBF[defaults]\nspace = \"mlx\"\n[defaults.labels]\nteam = \"core\"\n"
      "[kind.Prompt]\nspace = \"prompts\"\n[kind.Data.annotations]\n\"example.com/owner\" = \"a b\"\n",
      "velk.toml");
  ASSERT_TRUE(config.defaults.space);
  EXPECT_EQ(config.defaults.space->text(), "mlx");
  EXPECT_EQ(config.defaults.labels, (std::map<std::string, std::string>{{"team", "core"}}));
  std::vector<spec::CardKind> kinds;
  for (const auto& [kind, table] : config.kind) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<spec::CardKind>{spec::CardKind::Data, spec::CardKind::Prompt}));
  EXPECT_EQ(config.kind.at(spec::CardKind::Data).annotations.at("example.com/owner"), "a b");
  EXPECT_FALSE(config.source_path);
}

TEST(VelkTomlSyntax, ErrorShowsTheLineNumberAndACaretButNoSourceText) {
  const std::string outcome = toml_outcome("[defaults]\nspace = \"abc\"\nspace = \"def\"\n");
  const std::string head =
      "toml parse error at /ws/velk.toml: TOML parse error at line 3, column 9\n  |\n3 |         ^\n";
  ASSERT_EQ(outcome.rfind(head, 0), 0U) << outcome;
  EXPECT_EQ(outcome.find('\n', head.size()), outcome.size() - 1) << outcome;
  EXPECT_EQ(outcome.find("\"def\""), std::string::npos) << outcome;
}

// A file that is no TOML at all (a velk.toml linked to a system or private
// file) has none of its text in the report, wherever the fault stands.
TEST(VelkTomlSyntax, ErrorOfAFileThatIsNoTomlHoldsNoneOfItsText) {
  const std::vector<std::string> secrets = {"hunter2", "root:x:0:0", "/bin/bash", "AKIAQWERTY"};
  for (const std::string text :
       {"root:x:0:0:root:/root:/bin/bash\n", "hunter2\n", "[defaults]\nsecret AKIAQWERTY hunter2\n"}) {
    const std::string outcome = toml_outcome(text);
    ASSERT_EQ(outcome.rfind("toml parse error at /ws/velk.toml: TOML parse error at line ", 0), 0U) << outcome;
    for (const std::string& secret : secrets) EXPECT_EQ(outcome.find(secret), std::string::npos) << outcome;
  }
}

// Whether a document is TOML at all is the TOML standard's call: Python's
// tomllib decides the same texts.
TEST(VelkTomlSyntax, AcceptsWhatTomllibAccepts) {
  const std::vector<std::string> texts = {
      "[defaults]\nspace = \"abc\"\n",
      "[defaults]\nspace = \"abc\"\nspace = \"abd\"\n",
      "[defaults\n",
      "[defaults.labels]\n\"a/b\" = 'x'\n",
      "a = \n",
      "[kind.Model]\n[kind.Model]\n",
      "defaults = { space = \"abc\", labels = { team = \"ml\" } }\n",
      "x = 1979-05-27T07:32:00Z\n",
      "x = \"\\q\"\n",
      "x = 0x1G\n",
  };
  const std::vector<std::string> verdicts = testing::run_python(
      "import json, sys, tomllib\n"
      "for line in open(sys.argv[1]):\n"
      "    try:\n"
      "        tomllib.loads(json.loads(line)); print('toml')\n"
      "    except tomllib.TOMLDecodeError:\n"
      "        print('not toml')\n",
      texts);
  ASSERT_GE(verdicts.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string ours = toml_outcome(texts[i]).find("toml parse error") == 0 ? "not toml" : "toml";
    EXPECT_EQ(ours, verdicts[i]) << texts[i];
  }
}

class WorkspaceConfigSearch : public ::testing::Test {
 protected:
  ScratchDirectory root_;
  ScopedEnv home_{"HOME", std::nullopt};
};

TEST_F(WorkspaceConfigSearch, StopsAtTheDirectoryHoldingGit) {
  root_.write("velk.toml", "");
  root_.make_dir("repo/.git");
  const stdfs::path start = root_.make_dir("repo/a/b");
  EXPECT_EQ(find_workspace_config(start), std::nullopt);
  const stdfs::path found = root_.write("repo/velk.toml", "");
  EXPECT_EQ(find_workspace_config(start), found);
}

TEST_F(WorkspaceConfigSearch, AGitFileStopsAndADanglingGitLinkDoesNot) {
  const stdfs::path found = root_.write("velk.toml", "");
  root_.write("one/.git", "gitdir: elsewhere\n");
  EXPECT_EQ(find_workspace_config(root_.make_dir("one/x")), std::nullopt);
  root_.make_dir("two");
  stdfs::create_symlink(root_.path() / "missing", root_.path() / "two/.git");
  EXPECT_EQ(find_workspace_config(root_.path() / "two"), found);
}

TEST_F(WorkspaceConfigSearch, StopsAtHomeAndPassesOverADirectoryOfThatName) {
  root_.write("velk.toml", "");
  const stdfs::path home = root_.make_dir("home");
  const ScopedEnv home_env("HOME", home.string());
  root_.make_dir("home/project/velk.toml");
  EXPECT_EQ(find_workspace_config(home / "project"), std::nullopt);
  const stdfs::path found = root_.write("home/velk.toml", "");
  EXPECT_EQ(find_workspace_config(home / "project"), found);
}

TEST_F(WorkspaceConfigSearch, FindsALinkToARegularFileInsideTheSearchedDirectory) {
  const stdfs::path target = root_.write("ws/config/workspace.toml", "");
  root_.make_dir("ws/.git");
  stdfs::create_symlink("config/workspace.toml", root_.path() / "ws/velk.toml");
  EXPECT_EQ(find_workspace_config(root_.path() / "ws"), root_.path() / "ws/velk.toml");
  stdfs::remove(root_.path() / "ws/velk.toml");
  stdfs::create_symlink(target, root_.path() / "ws/velk.toml");
  EXPECT_EQ(find_workspace_config(root_.path() / "ws/config"), root_.path() / "ws/velk.toml");
}

// A link leading out of the directory searched is passed over, as a
// directory of that name is: the search goes on upwards.
TEST_F(WorkspaceConfigSearch, PassesOverALinkThatLeadsOutOfTheSearchedDirectory) {
  const stdfs::path secret = root_.write("private/secret.toml", "[defaults]\nspace = \"abc\"\n");
  root_.make_dir("repo/.git");
  const stdfs::path app = root_.make_dir("repo/app");
  stdfs::create_symlink(secret, app / "velk.toml");
  EXPECT_EQ(find_workspace_config(app), std::nullopt);
  // Up into the parent directory is outside too: the parent's own file is
  // found there.
  stdfs::remove(app / "velk.toml");
  const stdfs::path shared = root_.write("repo/velk.toml", "");
  stdfs::create_symlink("../velk.toml", app / "velk.toml");
  EXPECT_EQ(find_workspace_config(app), shared);
}

TEST_F(WorkspaceConfigSearch, AStartThatDoesNotExistIsAnIoError) {
  try {
    find_workspace_config(root_.path() / "absent");
    FAIL() << "no error";
  } catch (const ConfigError& error) {
    EXPECT_EQ(error.kind(), ConfigError::Kind::Io);
    EXPECT_EQ(error.message().rfind("canonicalize failed: No such file or directory", 0), 0U) << error.message();
  }
}

TEST_F(WorkspaceConfigSearch, LoadWithAPathNeedsARegularFile) {
  try {
    load_workspace_config(root_.path());
    FAIL() << "no error";
  } catch (const ConfigError& error) {
    EXPECT_EQ(std::string(error.what()), "io error at " + root_.path().string() + ": file not found");
    const spec::VelkError velk = error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(velk), "VELK_CFG_400_INVALID_TOML");
    EXPECT_EQ(velk.details().dump(), R"({"path":")" + root_.path().filename().string() + R"(","source":"io"})");
  }
}

TEST_F(WorkspaceConfigSearch, LoadWithoutAPathSearchesTheCurrentDirectory) {
  root_.make_dir(".git");
  const stdfs::path found = root_.write("velk.toml", "[defaults]\nspace = \"abc\"\n");
  const stdfs::path inner = root_.make_dir("x/y");
  const stdfs::path before = stdfs::current_path();
  stdfs::current_path(inner);
  const VelkConfig config = load_workspace_config(std::nullopt);
  stdfs::current_path(before);
  EXPECT_EQ(config.source_path, found);
  EXPECT_EQ(config.defaults.space->text(), "abc");
  stdfs::remove(found);
  stdfs::current_path(inner);
  const VelkConfig empty = load_workspace_config(std::nullopt);
  stdfs::current_path(before);
  EXPECT_EQ(empty, VelkConfig{});
}

TEST(WorkspaceConfigRead, NotUtf8IsAnIoError) {
  const ScratchDirectory dir;
  const stdfs::path file = dir.write("velk.toml", "x = \"\xFF\"\n");
  try {
    read_workspace_config(file);
    FAIL() << "no error";
  } catch (const ConfigError& error) {
    EXPECT_EQ(error.kind(), ConfigError::Kind::Io);
    EXPECT_EQ(error.message(), "stream did not contain valid UTF-8");
  }
}

// What reading a velk.toml of that mode and owner gives: "read" or the
// error's text.
std::string read_with(const stdfs::path& file, mode_t mode) {
  ::chmod(file.c_str(), mode);
  try {
    read_workspace_config(file);
    return "read";
  } catch (const ConfigError& error) {
    EXPECT_EQ(error.kind(), ConfigError::Kind::Io);
    return error.what();
  }
}

TEST(WorkspaceConfigRead, OnlyAFileNoOtherUserCouldHaveWrittenIsRead) {
  const ScratchDirectory dir;
  const stdfs::path file = dir.write("velk.toml", "[defaults]\nspace = \"team\"\n");
  const std::string at = "io error at " + file.string() + ": ";
  EXPECT_EQ(read_with(file, 0644), "read");
  EXPECT_EQ(read_with(file, 0600), "read");
  EXPECT_EQ(read_with(file, 0664), at + "refusing to read a velk.toml that other users can write (mode 0664)");
  EXPECT_EQ(read_with(file, 0646), at + "refusing to read a velk.toml that other users can write (mode 0646)");
  // A link is judged by the file it leads to.
  const stdfs::path link = dir.path() / "link.toml";
  stdfs::create_symlink(file, link);
  EXPECT_EQ(read_with(file, 0666), at + "refusing to read a velk.toml that other users can write (mode 0666)");
  ::chmod(file.c_str(), 0644);
  EXPECT_NO_THROW(read_workspace_config(link));

  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs the superuser";
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  EXPECT_EQ(read_with(file, 0644), at + "refusing to read a velk.toml owned by another user (uid 65534)");
}

TEST(ConfigErrorConversion, CodesMessagesAndDetails) {
  struct Case {
    ConfigError error;
    std::string code;
    std::string message;
    std::string details;
  };
  const std::vector<Case> cases = {
      {ConfigError::toml_syntax("bad", "/tmp/ws/velk.toml"), "VELK_CFG_400_INVALID_TOML", "bad",
       R"({"path":"velk.toml","source":"toml"})"},
      {ConfigError::schema_mismatch("m\n", "<metadata-dict>"), "VELK_CFG_400_SCHEMA_MISMATCH", "m\n",
       R"({"path":"<metadata-dict>","schema_message":"m\n"})"},
      {ConfigError::io("file not found", "/"), "VELK_CFG_400_INVALID_TOML", "file not found",
       R"({"path":"<unknown>","source":"io"})"},
      {ConfigError::io("file not found", "a/.."), "VELK_CFG_400_INVALID_TOML", "file not found",
       R"({"path":"<unknown>","source":"io"})"},
      {ConfigError::name_default_rejected("[kind.Model]"), "VELK_CFG_400_NAME_DEFAULT_REJECTED",
       "`name` may not be defaulted; remove from table `[kind.Model]`", R"({"table":"[kind.Model]"})"},
      {ConfigError::current_dir(std::error_code(ENOENT, std::generic_category())), "VELK_SPEC_500_INTERNAL",
       "cwd read: No such file or directory (os error 2)", R"({"source":"cwd_read"})"},
  };
  for (const Case& c : cases) {
    const spec::VelkError velk = c.error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(velk), c.code) << c.error.what();
    EXPECT_EQ(velk.message(), c.message);
    EXPECT_EQ(velk.details().dump(), c.details);
  }
}

cards::Metadata metadata_named(std::string name) {
  cards::Metadata metadata;
  metadata.name = spec::CardName::parse(name);
  return metadata;
}

TEST(WorkspaceDefaults, CardThenKindThenDefaults) {
  const VelkConfig config = read_velk_toml(
      "[defaults]\nspace = \"shared\"\n[defaults.labels]\nteam = \"core\"\nenv = \"dev\"\n"
      "[kind.Model]\nspace = \"models\"\n[kind.Model.labels]\ntier = \"silver\"\nteam = \"ml\"\n",
      "velk.toml");
  cards::Metadata model = metadata_named("churn");
  model.labels = {{"tier", "gold"}};
  apply_workspace_defaults(model, spec::CardKind::Model, config);
  EXPECT_EQ(model.space->text(), "models");
  EXPECT_EQ(model.labels, (std::map<std::string, std::string>{{"env", "dev"}, {"team", "ml"}, {"tier", "gold"}}));

  cards::Metadata own_space = metadata_named("churn");
  own_space.space = spec::SpaceName::parse("mine");
  apply_workspace_defaults(own_space, spec::CardKind::Model, config);
  EXPECT_EQ(own_space.space->text(), "mine");

  cards::Metadata external = metadata_named("outside");
  apply_workspace_defaults(external, spec::CardKind::External, config);
  EXPECT_EQ(external.space->text(), "shared");
  EXPECT_EQ(external.labels, (std::map<std::string, std::string>{{"env", "dev"}, {"team", "core"}}));
  EXPECT_TRUE(external.annotations.empty());
}

}  // namespace
}  // namespace velk::loader
