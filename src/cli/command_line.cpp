#include "cli/command_line.hpp"

#include <span>

#include "cli/args/help.hpp"
#include "cli/args/parse_error.hpp"
#include "cli/args/parser.hpp"
#include "cli/commands/verb_tables.hpp"

namespace velk::cli {
namespace {

using args::SubcommandArgs;

const SubcommandArgs<Commands>& cli_verbs() {
  static const auto table =
      SubcommandArgs<Commands>()
          .record<Verb::Plan>("plan", "Load and validate a local card tree without contacting a server", plan_args())
          .record<Verb::Apply>("apply", "Register a local card tree and run its artifact lifecycle", apply_args())
          .record<Verb::Get>("get",
                             "Hydrate a selected Card and its reachable graph into --output-dir; complete artifact "
                             "downloads are the default and --metadata-only writes an inspectable, non-runnable bundle",
                             get_args())
          .record<Verb::Latest>("latest", "Resolve the latest active card version by name", latest_args())
          .record<Verb::List>("list", "List card summaries with typed server-side filters", card_list_args())
          .record<Verb::Load>("load", "Load a card and materialize its artifacts", load_args())
          .record<Verb::Delete>("delete", "Soft-delete one exact card", delete_args())
          .group<Verb::Auth>("auth", "Authenticate with a Velk server (login, refresh, issue-key)", auth_commands())
          .group<Verb::Eval>("eval", "Run, manage, and compare evaluations", eval_commands())
          .group<Verb::Platform>("platform", "Administer the platform control plane (credentials)", platform_commands())
          .group<Verb::OperatorConnection>("operator-connection",
                                           "Manage the tenant's encrypted Operator provider connections",
                                           operator_connection_commands())
          .group<Verb::Principal>("principal", "Manage Velk principals (revoke)", principal_commands())
          .record<Verb::Query>("query", "Run a terminal-safe streaming Davrin query", query_args())
          .record<Verb::Gateway>("gateway", "Administer tenant gateway credentials, deployments, and policies",
                                 gateway_args())
          .group<Verb::Server>("server", "Install and manage the official Velk server for this host", server_commands())
          .group<Verb::Mcp>("mcp", "Connect MCP hosts to Velk and serve Velk's tools to them", mcp_commands());
  return table;
}

}  // namespace

std::string_view cli_version() { return VELK_VERSION; }

args::CommandSpec cli_command_tree() {
  args::CommandSpec root{.name = kProgramName,
                         .about = "Velk command-line interface",
                         .long_about = "Velk command-line interface.",
                         .subcommand_required = true};
  cli_verbs().define(root);
  args::propagate_globals(root);
  return root;
}

Commands cli_command_from_matches(args::Matches& matches) { return cli_verbs().read(matches); }

std::string command_path(const Commands& command) { return cli_verbs().command_path(command); }

std::variant<Commands, CommandLineStop> parse_command_line(const std::vector<std::string>& args,
                                                           const TextStyle& error_style) {
  const args::CommandSpec root = cli_command_tree();
  std::span<const std::string> words(args);
  if (!words.empty()) words = words.subspan(1);
  try {
    args::ParseResult parsed = args::parse_arguments(root, words);
    if (const auto* help = std::get_if<args::HelpRequest>(&parsed)) {
      return CommandLineStop{args::render_help(root, kProgramName, help->command_path, help->long_form), true, 0};
    }
    if (const auto* version = std::get_if<args::VersionRequest>(&parsed)) {
      return CommandLineStop{args::render_version(kProgramName, cli_version(), version->command_path), true, 0};
    }
    return cli_command_from_matches(std::get<args::Matches>(parsed));
  } catch (const args::ArgParseError& error) {
    return CommandLineStop{args::render_parse_failure(root, kProgramName, error, error_style), false, kUsageExitStatus};
  }
}

}  // namespace velk::cli
