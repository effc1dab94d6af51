#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/args/arg_spec.hpp"
#include "cli/args/matches.hpp"

namespace velk::cli::args {

// Converts one text given for `arg` (on the command line, from its
// environment variable or its default) by the argument's value kind.
// Throws ArgParseError: InvalidValue "invalid value '<text>' for '<arg>':
// <reason>" (a value list names its possible values instead of a reason),
// or ValueRequired for an empty path.
ArgValue convert_value(const ArgSpec& arg, std::string_view text, const std::vector<std::string>& command_path);

}  // namespace velk::cli::args
