#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cli/args/arg_spec.hpp"
#include "cli/args/matches.hpp"

namespace velk::cli::args {

// -h (short help), --help and the `help` subcommand (long help) of the
// command named by `command_path`.
struct HelpRequest {
  std::vector<std::string> command_path;
  bool long_form = false;
};

// -V or --version of the command named by `command_path`.
struct VersionRequest {
  std::vector<std::string> command_path;
};

using ParseResult = std::variant<Matches, HelpRequest, VersionRequest>;

// Parses `args` (the words after the program name) against the tree below
// `root`: long options as "--name value" or "--name=value" (an option's
// value is the next word unless that starts with "--"), positionals in
// order, "--" ending the options, subcommand names, and the automatic help
// and version flags. Values of arguments missing from the command line come
// from their environment variable (a non-empty value), then their default.
// Throws ArgParseError for a command line it refuses.
ParseResult parse_arguments(const CommandSpec& root, std::span<const std::string> args);

// The command that `command_path` names below `root` (the root when empty).
const CommandSpec& find_command(const CommandSpec& root, const std::vector<std::string>& command_path);

}  // namespace velk::cli::args
