#pragma once

// The answer to the interactive host menu.

#include <optional>
#include <string_view>
#include <vector>

#include "cli/commands/eval_query_mcp_args.hpp"

namespace velk::cli {

// "all" in any ASCII case selects every detected host; otherwise numbers
// separated by white space or commas select the detected hosts they count
// (from 1), in the order typed, repeats kept. An empty line selects none.
// Nothing when a piece is not a number from 1 to the number of detected
// hosts.
std::optional<std::vector<McpHostKind>> parse_host_selection(std::string_view line,
                                                             const std::vector<McpHostKind>& detected);

}  // namespace velk::cli
