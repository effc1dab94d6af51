#include "cli/mcp_hosts/mcp_host_outcome.hpp"

#include <array>
#include <cstddef>

#include <type_traits>

namespace velk::cli {
namespace {

constexpr std::array<std::string_view, 7> kStatusWords = {"added",    "updated",    "unchanged", "not_detected",
                                                          "conflict", "unreadable", "unwritable"};

}  // namespace

std::string_view mcp_host_status_word(McpHostStatus status) {
  return kStatusWords.at(static_cast<std::size_t>(status));
}

McpHostStatus mcp_host_outcome_status(const McpHostOutcome& outcome) {
  return std::visit(
      [](const auto& result) {
        using Result = std::decay_t<decltype(result)>;
        if constexpr (std::is_same_v<Result, HostConfigured>) {
          return result.status;
        } else if constexpr (std::is_same_v<Result, HostNotDetected>) {
          return McpHostStatus::NotDetected;
        } else if constexpr (std::is_same_v<Result, HostConflict>) {
          return McpHostStatus::Conflict;
        } else if constexpr (std::is_same_v<Result, HostUnreadable>) {
          return McpHostStatus::Unreadable;
        } else {
          return McpHostStatus::Unwritable;
        }
      },
      outcome);
}

std::string mcp_host_outcome_text(const McpHostOutcome& outcome) {
  return std::visit(
      [](const auto& result) -> std::string {
        using Result = std::decay_t<decltype(result)>;
        if constexpr (std::is_same_v<Result, HostConfigured>) {
          return std::string(mcp_host_status_word(result.status)) + " " + result.path.string();
        } else if constexpr (std::is_same_v<Result, HostNotDetected>) {
          return "not detected; nothing changed";
        } else if constexpr (std::is_same_v<Result, HostConflict>) {
          return "conflict: " + result.path.string() +
                 " has a `velk` entry that does not run `velk mcp proxy`; rename or remove it, then rerun";
        } else if constexpr (std::is_same_v<Result, HostUnreadable>) {
          return "cannot edit " + result.path.string() + ": " + result.detail + "; nothing changed";
        } else {
          return "cannot write " + result.path.string() + ": " + result.error + "; nothing changed";
        }
      },
      outcome);
}

}  // namespace velk::cli
