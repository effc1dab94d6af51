#pragma once

// The answer to the interactive host menu.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/eval_query_mcp_args.hpp"

namespace velk::cli {

// The texts of the menu: the detected hosts numbered from 1 with their
// labels and names, the question, and what follows an answer out of range.
std::string host_menu_text(const std::vector<McpHostKind>& detected);
inline constexpr std::string_view kHostMenuQuestion =
    "Connect which hosts to Velk? [numbers, all, or empty for none]: ";
std::string host_menu_retry_text(std::size_t detected_count);

// "all" in any ASCII case selects every detected host; otherwise numbers
// separated by white space or commas select the detected hosts they count
// (from 1), in the order typed, repeats kept. An empty line selects none.
// Nothing when a piece is not a number from 1 to the number of detected
// hosts.
std::optional<std::vector<McpHostKind>> parse_host_selection(std::string_view line,
                                                             const std::vector<McpHostKind>& detected);

}  // namespace velk::cli
