// Help and version requests: standard output, exit status 0, the texts of
// the tree (the text set last on each command), and the automatic version
// flag everywhere but where --version is the card version.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/args/matches.hpp"
#include "cli/args/parse_error.hpp"
#include "cli/command_line.hpp"
#include "command_line_support.hpp"
#include "support/scoped_env.hpp"

namespace velk::cli {
namespace {

using testing::first_line_of;
using testing::stop_of;

std::string help_output(const std::vector<std::string>& words) {
  const CommandLineStop stop = stop_of(words);
  EXPECT_TRUE(stop.to_stdout) << testing::joined_words(words);
  EXPECT_EQ(stop.exit_status, 0) << testing::joined_words(words);
  return stop.output;
}

// Whether `parts` appear in `text` in this order.
bool appear_in_order(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t from = 0;
  for (const std::string& part : parts) {
    const std::size_t at = text.find(part, from);
    if (at == std::string::npos) return false;
    from = at + part.size();
  }
  return true;
}

class CommandLineHelp : public ::testing::Test {
 protected:
  velk::testing::ScopedEnv server_{"VELK_SERVER_URL", std::nullopt};
};

TEST_F(CommandLineHelp, TheRootListsTheSixteenVerbsInOrder) {
  EXPECT_EQ(help_output({"-h"}),
            "Velk command-line interface\n"
            "\n"
            "Usage: velk <COMMAND>\n"
            "\n"
            "Commands:\n"
            "  plan                 Load and validate a local card tree without contacting a server\n"
            "  apply                Register a local card tree and run its artifact lifecycle\n"
            "  get                  Hydrate a selected Card and its reachable graph into --output-dir; complete "
            "artifact downloads are the default and --metadata-only writes an inspectable, non-runnable bundle\n"
            "  latest               Resolve the latest active card version by name\n"
            "  list                 List card summaries with typed server-side filters\n"
            "  load                 Load a card and materialize its artifacts\n"
            "  delete               Soft-delete one exact card\n"
            "  auth                 Authenticate with a Velk server (login, refresh, issue-key)\n"
            "  eval                 Run, manage, and compare evaluations\n"
            "  platform             Administer the platform control plane (credentials)\n"
            "  operator-connection  Manage the tenant's encrypted Operator provider connections\n"
            "  principal            Manage Velk principals (revoke)\n"
            "  query                Run a terminal-safe streaming Davrin query\n"
            "  gateway              Administer tenant gateway credentials, deployments, and policies\n"
            "  server               Install and manage the official Velk server for this host\n"
            "  mcp                  Connect MCP hosts to Velk and serve Velk's tools to them\n"
            "  help                 Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Options:\n"
            "  -h, --help           Print help\n"
            "  -V, --version        Print version\n");
  // --help and the help subcommand show the long text, which ends in a period.
  const std::string long_help = help_output({"--help"});
  EXPECT_EQ(first_line_of(long_help), "Velk command-line interface.");
  EXPECT_EQ(help_output({"help"}), long_help);
  // Without arguments the same screen is a failure on standard error.
  const CommandLineStop bare = stop_of({});
  EXPECT_EQ(bare.output, help_output({"-h"}));
  EXPECT_FALSE(bare.to_stdout);
}

TEST_F(CommandLineHelp, AVerbShowsItsOwnTextAndItsArgumentsInOrder) {
  const velk::testing::ScopedEnv server("VELK_SERVER_URL", "https://s.example");
  const std::string expected =
      "Register a local card tree and run its artifact lifecycle\n"
      "\n"
      "Usage: velk apply [OPTIONS] <PATH>\n"
      "\n"
      "Arguments:\n"
      "  <PATH>                 Card file or directory to load and register\n"
      "\n"
      "Options:\n"
      "      --server <URL>     Velk HTTP server base URL [env: VELK_SERVER_URL=https://s.example]\n"
      "      --format <FORMAT>  Output encoding [default: text] [possible values: text, json]\n"
      "  -h, --help             Print help\n"
      "  -V, --version          Print version\n";
  EXPECT_EQ(help_output({"apply", "-h"}), expected);
  // The long form lists the help of each possible value.
  const std::string long_help = help_output({"apply", "--help"});
  EXPECT_EQ(first_line_of(long_help), "Register a local card tree and run its artifact lifecycle");
  EXPECT_TRUE(appear_in_order(long_help, {"Possible values:\n", "- text: Human-readable terminal output\n",
                                          "- json: Stable JSON output for scripts and agents\n"}));
  EXPECT_EQ(help_output({"help", "apply"}), long_help);
  // Built again, the tree shows the same default.
  EXPECT_EQ(help_output({"apply", "-h"}), expected);
}

TEST_F(CommandLineHelp, SubcommandTextsAndOrders) {
  EXPECT_EQ(first_line_of(help_output({"auth", "issue-key", "--help"})),
            "Issue an API key bound to a card ref (POST /auth/issue-key)");
  EXPECT_EQ(first_line_of(help_output({"platform", "credential", "revoke", "--help"})),
            "Retire one of a platform principal's credentials");
  EXPECT_TRUE(appear_in_order(help_output({"platform", "credential", "revoke", "--help"}),
                              {"--principal <UUID>", "--credential-id <UUID>", "--server <URL>"}));
  EXPECT_EQ(help_output({"help", "gateway"}), help_output({"gateway", "--help"}));
  EXPECT_EQ(help_output({"help", "auth", "login"}), help_output({"auth", "login", "--help"}));
  EXPECT_TRUE(appear_in_order(help_output({"auth", "--help"}),
                              {"  access-token ", "  issue-key ", "  login ", "  logout ", "  status ", "  refresh ",
                               "  trusted-issuer ", "  workload-binding ", "  help "}));
  EXPECT_TRUE(appear_in_order(help_output({"mcp", "--help"}), {"  install ", "  proxy "}));
  EXPECT_TRUE(appear_in_order(help_output({"server", "--help"}), {"  install ", "  dev "}));
  EXPECT_TRUE(appear_in_order(
      help_output({"gateway", "--help"}),
      {"  credential ", "  deployment ", "  fallback-policy ", "  governance-policy ", "  capture-policy "}));
  // server install has no options but the automatic ones.
  EXPECT_TRUE(appear_in_order(help_output({"server", "install", "--help"}),
                              {"Usage: velk server install\n\nOptions:\n  -h, --help", "  -V, --version"}));
  // The gateway's global --server is listed on the commands below it.
  EXPECT_NE(help_output({"gateway", "credential", "list", "-h"}).find("--server <SERVER>"), std::string::npos);
}

TEST_F(CommandLineHelp, ValueListsWithAndWithoutPerValueHelp) {
  const std::string list = help_output({"principal", "list", "--help"});
  EXPECT_TRUE(
      appear_in_order(list, {"- user: Human users", "- service: Service principals", "- agent: Agent principals"}));
  const std::string revoke = help_output({"principal", "revoke", "--help"});
  EXPECT_NE(revoke.find("[possible values: user, service, agent]"), std::string::npos);
  EXPECT_EQ(revoke.find("Human users"), std::string::npos);
  const std::string query = help_output({"query", "--help"});
  EXPECT_TRUE(appear_in_order(
      query, {"--server <SERVER>", "--sql <SQL>", "--file <FILE>", "--format <FORMAT>", "[default: jsonl]",
              "- jsonl: Emit one JSON object per result row", "- arrow: Emit one valid Arrow IPC stream"}));
  EXPECT_TRUE(appear_in_order(help_output({"mcp", "install", "-h"}),
                              {"[possible values: codex, claude-code, copilot-cli, vscode, cursor, pi, hermes]"}));
}

TEST_F(CommandLineHelp, VersionEverywhereButWhereVersionIsTheCardVersion) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--version"}, "velk 0.1.1\n"},
      {{"-V"}, "velk 0.1.1\n"},
      {{"plan", "--version"}, "velk-plan 0.1.1\n"},
      {{"auth", "login", "--version"}, "velk-auth-login 0.1.1\n"},
      {{"auth", "status", "-V"}, "velk-auth-status 0.1.1\n"},
      {{"operator-connection", "list", "--version"}, "velk-operator-connection-list 0.1.1\n"},
      {{"gateway", "credential", "list", "--version"}, "velk-gateway-credential-list 0.1.1\n"},
  };
  for (const auto& [words, version] : cases) EXPECT_EQ(help_output(words), version) << testing::joined_words(words);
  EXPECT_EQ(cli_version(), "0.1.1");
  for (const std::vector<std::string>& words : {std::vector<std::string>{"get", "--help"},
                                                {"load", "--help"},
                                                {"delete", "--help"},
                                                {"auth", "issue-key", "--help"}}) {
    const std::string help = help_output(words);
    EXPECT_EQ(help.find("-V, --version"), std::string::npos) << testing::joined_words(words);
    EXPECT_NE(help.find("--version <VERSION>"), std::string::npos) << testing::joined_words(words);
  }
}

// The readers of a parse result, given one the parser would not make.
TEST(CommandReader, RefusesAParseResultThatLacksWhatTheTreeRequires) {
  using args::ArgParseError;
  using args::Matches;
  auto outcome = [](Matches matches) {
    try {
      return "read " + command_path(cli_command_from_matches(matches));
    } catch (const ArgParseError& error) {
      return error.message();
    }
  };
  // The subcommands named, the last one holding `leaf`.
  auto with_path = [](const std::vector<std::string>& names, Matches leaf = Matches()) {
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      Matches parent;
      parent.set_subcommand(*name, std::move(leaf));
      leaf = std::move(parent);
    }
    return leaf;
  };
  EXPECT_EQ(outcome(Matches()), "a subcommand is required but one was not provided");
  EXPECT_EQ(outcome(with_path({"bogus"})), "the subcommand 'bogus' wasn't recognized");
  EXPECT_EQ(outcome(with_path({"auth"})), "a subcommand is required but one was not provided");
  EXPECT_EQ(outcome(with_path({"auth", "remove"})), "the subcommand 'remove' wasn't recognized");
  EXPECT_EQ(outcome(with_path({"gateway", "capture-policy", "delete"})), "the subcommand 'delete' wasn't recognized");
  EXPECT_EQ(outcome(with_path({"plan"})), "the following required argument was not provided: path");
  EXPECT_EQ(outcome(with_path({"list"})), "the following required argument was not provided: include_prerelease");
  EXPECT_EQ(outcome(with_path({"gateway", "credential", "put"})),
            "the following required argument was not provided: file");
  EXPECT_EQ(outcome(with_path({"server", "dev"})), "the following required argument was not provided: tenant");
  EXPECT_EQ(outcome(with_path({"server", "install"})), "read server install");
  EXPECT_EQ(outcome(with_path({"auth", "status"})), "read auth status");

  Matches latest;
  latest.add("kind", std::string("Model"));
  EXPECT_EQ(outcome(with_path({"latest"}, std::move(latest))),
            "the following required argument was not provided: space");
  Matches revoke;
  revoke.add("principal", std::string("p"));
  EXPECT_EQ(outcome(with_path({"platform", "credential", "revoke"}, std::move(revoke))),
            "the following required argument was not provided: credential_id");
}

}  // namespace
}  // namespace velk::cli
