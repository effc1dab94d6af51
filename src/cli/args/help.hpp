#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/args/arg_spec.hpp"
#include "cli/args/parse_error.hpp"
#include "cli/terminal/terminal_style.hpp"

namespace velk::cli::args {

// The help screen of the command named by `command_path`: its text, the
// usage line, its subcommands (with the automatic `help`), positionals and
// options. The long form shows the command's long text where it has one
// and lists the help of each possible value.
std::string render_help(const CommandSpec& root, std::string_view program, const std::vector<std::string>& command_path,
                        bool long_form);

// "Usage: velk plan [OPTIONS] <PATH>" without the "Usage: " prefix.
std::string render_usage(const CommandSpec& root, std::string_view program,
                         const std::vector<std::string>& command_path);

// "<program>[-<subcommand>...] <version>" and a line feed.
std::string render_version(std::string_view program, std::string_view version,
                           const std::vector<std::string>& command_path);

// A refused command line: "error: " (painted red in a coloured style) and
// the message, the usage line of the command it concerns and a pointer to
// --help; for HelpOnMissing, that command's help.
std::string render_parse_failure(const CommandSpec& root, std::string_view program, const ArgParseError& error,
                                 const TextStyle& style);

}  // namespace velk::cli::args
