// Command lines the parser refuses: each goes to standard error with the
// parser's message and the usage of the command concerned, and exit status
// 64; no command runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/id/uuid.hpp"
#include "cli/command_line.hpp"
#include "command_line_support.hpp"
#include "spec/identity/card_ref.hpp"
#include "support/scoped_env.hpp"

namespace velk::cli {
namespace {

using testing::stop_of;

struct RefusalCase {
  std::vector<std::string> words;
  // The message after "error: ", up to the usage.
  std::string message;
  // The usage line's command ("velk list [OPTIONS]").
  std::string usage;
};

std::string refusal_reason(const auto& parse, std::string_view text) {
  try {
    parse(text);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no refusal";
}

void expect_refused(const RefusalCase& c) {
  const CommandLineStop stop = stop_of(c.words);
  const std::string line = testing::joined_words(c.words);
  EXPECT_FALSE(stop.to_stdout) << line;
  EXPECT_EQ(stop.exit_status, 64) << line;
  EXPECT_EQ(stop.output, "error: " + c.message + "\n\nUsage: " + c.usage + "\n\nFor more information, try '--help'.\n")
      << line;
}

class CommandLineRefusal : public ::testing::Test {
 protected:
  velk::testing::ScopedEnv server_{"VELK_SERVER_URL", std::nullopt};
  velk::testing::ScopedEnv tenant_{"VELK_TENANT", std::nullopt};
};

TEST_F(CommandLineRefusal, SubcommandsAndUnknownArguments) {
  const std::vector<RefusalCase> cases = {
      {{"bogus"}, "the subcommand 'bogus' wasn't recognized", "velk <COMMAND>"},
      // Names match exactly: no case folding, no abbreviation.
      {{"Plan", "x"}, "the subcommand 'Plan' wasn't recognized", "velk <COMMAND>"},
      {{"pla", "x"}, "the subcommand 'pla' wasn't recognized", "velk <COMMAND>"},
      {{"auth", "remove"}, "the subcommand 'remove' wasn't recognized", "velk auth <COMMAND>"},
      {{"auth", "trusted-issuer", "remove"},
       "the subcommand 'remove' wasn't recognized",
       "velk auth trusted-issuer <COMMAND>"},
      {{"gateway", "capture-policy", "delete"},
       "the subcommand 'delete' wasn't recognized",
       "velk gateway capture-policy [OPTIONS] <COMMAND>"},
      {{"help", "nosuch"}, "the subcommand 'nosuch' wasn't recognized", "velk <COMMAND>"},
      {{"--bogus"}, "unexpected argument '--bogus' found", "velk <COMMAND>"},
      {{"plan", "x", "--server", "https://s.example"},
       "unexpected argument '--server' found",
       "velk plan [OPTIONS] <PATH>"},
      {{"plan", "x", "y"}, "unexpected argument 'y' found", "velk plan [OPTIONS] <PATH>"},
      {{"plan", "-x"}, "unexpected argument '-x' found", "velk plan [OPTIONS] <PATH>"},
      // The card-selecting commands have no automatic -V.
      {{"get", "-V"}, "unexpected argument '-V' found", "velk get [OPTIONS]"},
      {{"auth", "status", "--server", "https://s.example"}, "unexpected argument '--server' found", "velk auth status"},
      {{"server", "install", "--tenant", "acme"}, "unexpected argument '--tenant' found", "velk server install"},
      {{"principal", "revoke", "--id", "p"},
       "unexpected argument '--id' found",
       "velk principal revoke --kind <KIND> --reason <TEXT> --server <URL> <ID>"},
      {{"principal", "credential", "create-principal", "--roles", "r"},
       "unexpected argument '--roles' found",
       "velk principal credential create-principal [OPTIONS] --name <NAME> --server <URL>"},
      {{"operator-connection", "list", "--connection-id", "x"},
       "unexpected argument '--connection-id' found",
       "velk operator-connection list --server <URL>"},
      // --server belongs to each platform verb, not to the groups.
      {{"platform", "tenant", "--server", "https://s.example", "list"},
       "unexpected argument '--server' found",
       "velk platform tenant <COMMAND>"},
      {{"eval", "run", "--server", "https://s.example"},
       "unexpected argument '--server' found",
       "velk eval run [OPTIONS] --eval <PATH> --records <PATH> --subject <CARD_REF>"},
      {{"gateway", "credential", "list", "extra"},
       "unexpected argument 'extra' found",
       "velk gateway credential list [OPTIONS]"},
      {{"gateway", "--server", "https://s.example"},
       "a subcommand is required but one was not provided",
       "velk gateway [OPTIONS] <COMMAND>"},
  };
  for (const RefusalCase& c : cases) expect_refused(c);
}

TEST_F(CommandLineRefusal, MissingValues) {
  const std::vector<RefusalCase> cases = {
      {{"plan"}, "the following required argument was not provided: <PATH>", "velk plan [OPTIONS] <PATH>"},
      {{"latest", "--kind", "Model", "--space", "s1"},
       "the following required argument was not provided: --name <NAME>",
       "velk latest [OPTIONS] --kind <KIND> --space <SPACE> --name <NAME>"},
      {{"latest"},
       "the following required arguments were not provided: --kind <KIND>, --space <SPACE>, --name <NAME>",
       "velk latest [OPTIONS] --kind <KIND> --space <SPACE> --name <NAME>"},
      {{"auth", "login", "--tenant", "acme"},
       "the following required argument was not provided: --server <URL>",
       "velk auth login [OPTIONS] --server <URL> --tenant <KEY>"},
      {{"auth", "trusted-issuer", "add", "--issuer", "i", "--expected-audience", "a", "--client-id", "c",
        "--client-auth", "Public", "--claim-subject", "s", "--server", "https://s.example"},
       "the following required argument was not provided: --principal-kind <KIND>",
       "velk auth trusted-issuer add [OPTIONS] --issuer <URL> --expected-audience <AUD> --client-id <ID> "
       "--client-auth <METHOD> --claim-subject <CLAIM> --principal-kind <KIND> --server <URL>"},
      {{"platform", "tenant", "inspect", "--tenant", "t"},
       "the following required argument was not provided: --server <URL>",
       "velk platform tenant inspect --tenant <UUID> --server <URL>"},
      {{"principal", "role", "grant", "--principal", "p", "--server", "https://s.example"},
       "the following required argument was not provided: --role <ROLE>",
       "velk principal role grant --principal <UUID> --role <ROLE> --server <URL>"},
      {{"principal", "revoke", "--kind", "user", "--reason", "r"},
       "the following required arguments were not provided: <ID>, --server <URL>",
       "velk principal revoke --kind <KIND> --reason <TEXT> --server <URL> <ID>"},
      {{"operator-connection", "update", "--connection-id", "01890a5d-ac96-774b-bcce-b302099a8057", "--server",
        "https://s.example"},
       "the following required argument was not provided: --body-file <PATH>",
       "velk operator-connection update --connection-id <UUID> --body-file <PATH> --server <URL>"},
      {{"eval", "run", "--eval", "v", "--records", "r"},
       "the following required argument was not provided: --subject <CARD_REF>",
       "velk eval run [OPTIONS] --eval <PATH> --records <PATH> --subject <CARD_REF>"},
      {{"query"},
       "the following required argument was not provided: <--sql <SQL>|--file <FILE>>",
       "velk query [OPTIONS] <--sql <SQL>|--file <FILE>>"},
      {{"query", "--sql", "SELECT 1", "--file", "q.sql"},
       "the argument '--sql <SQL>' cannot be used with '--file <FILE>'",
       "velk query [OPTIONS] <--sql <SQL>|--file <FILE>>"},
      {{"gateway", "deployment", "put"},
       "the following required argument was not provided: --file <PATH>",
       "velk gateway deployment put [OPTIONS] --file <PATH>"},
      {{"gateway", "deployment", "put", "--file="},
       "a value is required for '--file <PATH>' but none was supplied",
       "velk gateway deployment put [OPTIONS] --file <PATH>"},
      {{"gateway", "deployment", "get"},
       "the following required argument was not provided: <NAME>",
       "velk gateway deployment get [OPTIONS] <NAME>"},
      {{"server", "dev"},
       "the following required argument was not provided: --tenant <TENANT>",
       "velk server dev [OPTIONS] --tenant <TENANT>"},
      {{"apply", "x", "--server"},
       "a value is required for '--server <URL>' but none was supplied",
       "velk apply [OPTIONS] <PATH>"},
      {{"apply", "x", "--server", "--format", "json"},
       "a value is required for '--server <URL>' but none was supplied",
       "velk apply [OPTIONS] <PATH>"},
      {{"plan", ""}, "a value is required for '<PATH>' but none was supplied", "velk plan [OPTIONS] <PATH>"},
      // --version of the card-selecting commands is the card version and takes a value.
      {{"get", "--version"},
       "a value is required for '--version <VERSION>' but none was supplied",
       "velk get [OPTIONS]"},
      {{"auth", "issue-key", "--version"},
       "a value is required for '--version <VERSION>' but none was supplied",
       "velk auth issue-key [OPTIONS] --kind <KIND> --name <NAME> --version <VERSION> --space <SPACE> --server <URL>"},
  };
  for (const RefusalCase& c : cases) expect_refused(c);
}

TEST_F(CommandLineRefusal, ValuesThatDoNotConvert) {
  const std::string uuid_reason =
      refusal_reason([](std::string_view text) { id::Uuid::parse(text); }, "67e55044-10b1-426f-9247-bb680e5fe0c");
  const std::string card_ref_reason =
      refusal_reason([](std::string_view text) { spec::parse_card_ref(text); }, "prod/Agnt/support@1.2.0");
  ASSERT_EQ(card_ref_reason, "unknown card kind: Agnt");
  const std::string tenant_rule = "tenant slug must match [a-z0-9][a-z0-9_-]{0,62}";
  const std::string name_rule = "identifier must match [a-z][a-z0-9_-]{2,63}";
  const std::string host_values = "\n  [possible values: codex, claude-code, copilot-cli, vscode, cursor, pi, hermes]";
  const std::string login = "velk auth login [OPTIONS] --server <URL> --tenant <KEY>";
  const std::string issue_key =
      "velk auth issue-key [OPTIONS] --kind <KIND> --name <NAME> --version <VERSION> --space <SPACE> --server <URL>";
  const std::vector<std::string> issue_key_words = {"auth",
                                                    "issue-key",
                                                    "--kind",
                                                    "Service",
                                                    "--name",
                                                    "api",
                                                    "--version",
                                                    "1.0.0",
                                                    "--space",
                                                    "prod",
                                                    "--server",
                                                    "https://s.example",
                                                    "--expires-in-seconds"};
  auto issue_key_with = [&](const std::string& seconds) {
    std::vector<std::string> words = issue_key_words;
    words.push_back(seconds);
    return words;
  };
  const std::vector<RefusalCase> cases = {
      {{"list", "--limit", "abc"},
       "invalid value 'abc' for '--limit <COUNT>': invalid digit found in string",
       "velk list [OPTIONS]"},
      {{"list", "--limit", "3000000000"},
       "invalid value '3000000000' for '--limit <COUNT>': number too large to fit in target type",
       "velk list [OPTIONS]"},
      {{"list", "--limit", "-2147483649"},
       "invalid value '-2147483649' for '--limit <COUNT>': number too small to fit in target type",
       "velk list [OPTIONS]"},
      {{"list", "--limit", "1.5"},
       "invalid value '1.5' for '--limit <COUNT>': invalid digit found in string",
       "velk list [OPTIONS]"},
      {{"list", "--limit="},
       "invalid value '' for '--limit <COUNT>': cannot parse integer from empty string",
       "velk list [OPTIONS]"},
      {{"list", "--format", "JSON"},
       "invalid value 'JSON' for '--format <FORMAT>'\n  [possible values: text, json]",
       "velk list [OPTIONS]"},
      {{"plan", "x", "--format", "yaml"},
       "invalid value 'yaml' for '--format <FORMAT>'\n  [possible values: text, json]",
       "velk plan [OPTIONS] <PATH>"},
      {{"list", "--server", "a", "--server", "b"},
       "the argument '--server <URL>' cannot be used multiple times",
       "velk list [OPTIONS]"},
      {{"get", "--metadata-only", "--metadata-only"},
       "the argument '--metadata-only' cannot be used multiple times",
       "velk get [OPTIONS]"},
      {{"gateway", "--server", "a", "credential", "list", "--server", "b"},
       "the argument '--server <SERVER>' cannot be used multiple times",
       "velk gateway credential list [OPTIONS]"},
      {{"auth", "login", "--server", "https://s.example", "--tenant", "Acme"},
       "invalid value 'Acme' for '--tenant <KEY>': " + tenant_rule,
       login},
      {{"auth", "login", "--server", "https://s.example", "--tenant", "_acme"},
       "invalid value '_acme' for '--tenant <KEY>': " + tenant_rule,
       login},
      {{"auth", "login", "--server", "https://s.example", "--tenant", std::string(64, 'a')},
       "invalid value '" + std::string(64, 'a') + "' for '--tenant <KEY>': " + tenant_rule,
       login},
      {{"auth", "login", "--server", "https://s.example", "--tenant", "acme", "--no-browser=yes"},
       "unexpected value 'yes' for '--no-browser' found; no more were expected",
       login},
      {{"auth", "refresh", "--server", "s.example"},
       "invalid value 's.example' for '--server <URL>': relative URL without a base",
       "velk auth refresh --server <URL>"},
      {issue_key_with("4294967296"),
       "invalid value '4294967296' for '--expires-in-seconds <SECS>': number too large to fit in target type",
       issue_key},
      {issue_key_with("-1"), "invalid value '-1' for '--expires-in-seconds <SECS>': invalid digit found in string",
       issue_key},
      {{"platform", "credential", "issue", "--principal", "p", "--expires-in-days", "1.5"},
       "invalid value '1.5' for '--expires-in-days <DAYS>': invalid digit found in string",
       "velk platform credential issue [OPTIONS] --principal <UUID> --server <URL>"},
      {{"platform", "credential", "revoke", "--credential-id", "67e55044-10b1-426f-9247-bb680e5fe0c"},
       "invalid value '67e55044-10b1-426f-9247-bb680e5fe0c' for '--credential-id <UUID>': " + uuid_reason,
       "velk platform credential revoke --principal <UUID> --credential-id <UUID> --server <URL>"},
      {{"auth", "trusted-issuer", "add", "--jwks-ttl-secs", "-1"},
       "invalid value '-1' for '--jwks-ttl-secs <SECS>': invalid digit found in string",
       "velk auth trusted-issuer add [OPTIONS] --issuer <URL> --expected-audience <AUD> --client-id <ID> "
       "--client-auth <METHOD> --claim-subject <CLAIM> --principal-kind <KIND> --server <URL>"},
      {{"principal", "revoke", "--kind", "User"},
       "invalid value 'User' for '--kind <KIND>'\n  [possible values: user, service, agent]",
       "velk principal revoke --kind <KIND> --reason <TEXT> --server <URL> <ID>"},
      {{"principal", "list", "--kind", "admin"},
       "invalid value 'admin' for '--kind <KIND>'\n  [possible values: user, service, agent]",
       "velk principal list [OPTIONS] --server <URL>"},
      {{"principal", "list", "--limit", "4294967296"},
       "invalid value '4294967296' for '--limit <N>': number too large to fit in target type",
       "velk principal list [OPTIONS] --server <URL>"},
      {{"operator-connection", "get", "--connection-id", "67e55044-10b1-426f-9247-bb680e5fe0c8"},
       "invalid value '67e55044-10b1-426f-9247-bb680e5fe0c8' for '--connection-id <UUID>': identifier must be a UUIDv7",
       "velk operator-connection get --connection-id <UUID> --server <URL>"},
      {{"operator-connection", "get", "--connection-id", "nope"},
       "invalid value 'nope' for '--connection-id <UUID>': identifier must be a UUIDv7",
       "velk operator-connection get --connection-id <UUID> --server <URL>"},
      {{"query", "--sql", "SELECT 1", "--format", "json"},
       "invalid value 'json' for '--format <FORMAT>'\n  [possible values: jsonl, arrow]",
       "velk query [OPTIONS] <--sql <SQL>|--file <FILE>>"},
      {{"query", "--sql", "SELECT 1", "--format", "ARROW"},
       "invalid value 'ARROW' for '--format <FORMAT>'\n  [possible values: jsonl, arrow]",
       "velk query [OPTIONS] <--sql <SQL>|--file <FILE>>"},
      {{"gateway", "credential", "get", "ab"},
       "invalid value 'ab' for '<NAME>': " + name_rule,
       "velk gateway credential get [OPTIONS] <NAME>"},
      {{"gateway", "credential", "get", "Abc"},
       "invalid value 'Abc' for '<NAME>': " + name_rule,
       "velk gateway credential get [OPTIONS] <NAME>"},
      {{"gateway", "deployment", "delete", "9abc"},
       "invalid value '9abc' for '<NAME>': " + name_rule,
       "velk gateway deployment delete [OPTIONS] <NAME>"},
      {{"gateway", "deployment", "delete", std::string(65, 'a')},
       "invalid value '" + std::string(65, 'a') + "' for '<NAME>': " + name_rule,
       "velk gateway deployment delete [OPTIONS] <NAME>"},
      {{"server", "dev", "--tenant", "Team"},
       "invalid value 'Team' for '--tenant <TENANT>': " + tenant_rule,
       "velk server dev [OPTIONS] --tenant <TENANT>"},
      {{"server", "dev", "--tenant", ""},
       "invalid value '' for '--tenant <TENANT>': " + tenant_rule,
       "velk server dev [OPTIONS] --tenant <TENANT>"},
      {{"server", "dev", "--tenant", "a", "--tenant", "b"},
       "the argument '--tenant <TENANT>' cannot be used multiple times",
       "velk server dev [OPTIONS] --tenant <TENANT>"},
      {{"mcp", "install", "--host", "VSCode"},
       "invalid value 'VSCode' for '--host <HOSTS>'" + host_values,
       "velk mcp install [OPTIONS]"},
      {{"mcp", "install", "--host", "vscode,cursor"},
       "invalid value 'vscode,cursor' for '--host <HOSTS>'" + host_values,
       "velk mcp install [OPTIONS]"},
      {{"mcp", "proxy", "--server", "a", "--server", "b"},
       "the argument '--server <SERVER>' cannot be used multiple times",
       "velk mcp proxy [OPTIONS]"},
      {{"eval", "run", "--subject", "prod/Agnt/support@1.2.0"},
       "invalid value 'prod/Agnt/support@1.2.0' for '--subject <CARD_REF>': " + card_ref_reason,
       "velk eval run [OPTIONS] --eval <PATH> --records <PATH> --subject <CARD_REF>"},
      {{"eval", "run", "--judge-mock=true"},
       "unexpected value 'true' for '--judge-mock' found; no more were expected",
       "velk eval run [OPTIONS] --eval <PATH> --records <PATH> --subject <CARD_REF>"},
      {{"plan", "x\xff"}, "invalid UTF-8 was detected", "velk plan [OPTIONS] <PATH>"},
  };
  for (const RefusalCase& c : cases) expect_refused(c);
}

TEST_F(CommandLineRefusal, AnEnvironmentValueIsConvertedLikeAnOption) {
  const velk::testing::ScopedEnv server("VELK_SERVER_URL", "not a url");
  const velk::testing::ScopedEnv tenant("VELK_TENANT", "Acme");
  expect_refused({{"auth", "refresh"},
                  "invalid value 'not a url' for '--server <URL>': relative URL without a base",
                  "velk auth refresh --server <URL>"});
  const velk::testing::ScopedEnv good_server("VELK_SERVER_URL", "https://s.example");
  expect_refused({{"auth", "login"},
                  "invalid value 'Acme' for '--tenant <KEY>': tenant slug must match [a-z0-9][a-z0-9_-]{0,62}",
                  "velk auth login [OPTIONS] --server <URL> --tenant <KEY>"});
}

// A command that needs a subcommand and got no values at all shows its own
// help, as a failure; a value from the environment counts as a value.
TEST_F(CommandLineRefusal, AGroupWithoutValuesShowsItsHelpAsAFailure) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> groups = {
      {{}, "Velk command-line interface"},
      {{"auth"}, "Authenticate with a Velk server (login, refresh, issue-key)"},
      {{"auth", "trusted-issuer"}, "Manage trusted OIDC issuers (add, list, rm)"},
      {{"auth", "workload-binding"}, "Manage workload bindings (add, list, rm)"},
      {{"eval"}, "Run, manage, and compare evaluations"},
      {{"platform"}, "Administer the platform control plane (credentials)"},
      {{"platform", "credential"}, "Issue, list, and retire platform credentials"},
      {{"platform", "tenant"}, "Create, inspect, suspend, resume, and recover tenants"},
      {{"operator-connection"}, "Manage the tenant's encrypted Operator provider connections"},
      {{"principal"}, "Manage Velk principals (revoke)"},
      {{"principal", "credential"}, "Create principals and administer their credentials"},
      {{"principal", "role"}, "List, grant, and revoke a principal's Roles"},
      {{"gateway"}, "Administer tenant gateway credentials, deployments, and policies"},
      {{"gateway", "credential"}, "Named provider credentials (redacted on every read)"},
      {{"gateway", "capture-policy"}, "Tenant payload capture policy"},
      {{"server"}, "Install and manage the official Velk server for this host"},
      {{"mcp"}, "Connect MCP hosts to Velk and serve Velk's tools to them"},
  };
  for (const auto& [words, about] : groups) {
    const CommandLineStop stop = stop_of(words);
    EXPECT_FALSE(stop.to_stdout) << about;
    EXPECT_EQ(stop.exit_status, 64) << about;
    EXPECT_EQ(testing::first_line_of(stop.output), about);
    EXPECT_NE(stop.output.find("\nCommands:\n"), std::string::npos) << about;
  }
  const velk::testing::ScopedEnv server("VELK_SERVER_URL", "https://s.example");
  expect_refused(
      {{"gateway"}, "a subcommand is required but one was not provided", "velk gateway [OPTIONS] <COMMAND>"});
  expect_refused({{"gateway", "credential"},
                  "a subcommand is required but one was not provided",
                  "velk gateway credential [OPTIONS] <COMMAND>"});
}

}  // namespace
}  // namespace velk::cli
