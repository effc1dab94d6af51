#pragma once

// The command tree of `velk` and the reading of a command line into the
// typed value of the chosen command.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/args/arg_spec.hpp"
#include "cli/args/matches.hpp"
#include "cli/commands/commands.hpp"
#include "cli/terminal/terminal_style.hpp"

namespace velk::cli {

inline constexpr std::string_view kProgramName = "velk";
// The exit status of a command line the parser refuses.
inline constexpr std::uint8_t kUsageExitStatus = 64;

// The command line's own version, "0.1.1": the root answers --version with
// it and passes it down to every command below.
std::string_view cli_version();

// The whole tree below `velk`, built afresh on each call: the sixteen verbs
// in their order, each with its help text, records and subcommands.
args::CommandSpec cli_command_tree();

// Reads the parse result of the root into the chosen verb's value, taking
// the values out as it reads. Throws args::ArgParseError: "a subcommand is
// required but one was not provided", "the subcommand '<name>' wasn't
// recognized" or "the following required argument was not provided: <id>".
Commands cli_command_from_matches(args::Matches& matches);

// The subcommand names of a command value: "plan", "auth login",
// "gateway credential list".
std::string command_path(const Commands& command);

// A command line that runs nothing: help and version requests (standard
// output, status 0) and refused command lines (standard error, status 64).
struct CommandLineStop {
  std::string output;
  bool to_stdout = false;
  std::uint8_t exit_status = 0;
};

// Parses the process arguments (the program path first, which is not
// read) into the command to run, or the text to show instead; a refusal's
// "error:" takes `error_style`, the style of standard error.
std::variant<Commands, CommandLineStop> parse_command_line(const std::vector<std::string>& args,
                                                           const TextStyle& error_style);

}  // namespace velk::cli
