#pragma once

// The records of `velk eval`, `velk query`, `velk server` and `velk mcp`.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/commands/common_args.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::cli {

struct EvalRunArgs {
  // The Verifier card file, kept as given.
  std::string eval;
  std::filesystem::path records;
  spec::CardRef subject;
  bool judge_mock = false;
  std::optional<std::filesystem::path> baseline;
  // Also read from VELK_EVAL_OUT.
  std::optional<std::filesystem::path> out;
  // Off unless the flag is given: a failed gate changes the exit status only
  // when asked to.
  bool fail_on_gate = false;
  friend bool operator==(const EvalRunArgs&, const EvalRunArgs&) = default;
};

enum class EvalVerb : std::size_t { Run };
using EvalCommand = std::variant<EvalRunArgs>;

enum class QueryOutputFormat : std::uint8_t { Jsonl, Arrow };

// Exactly one of `sql` and `file` is present.
struct QueryCommand {
  std::optional<std::string> server;
  std::optional<std::string> sql;
  std::optional<std::filesystem::path> file;
  QueryOutputFormat format = QueryOutputFormat::Jsonl;
  friend bool operator==(const QueryCommand&, const QueryCommand&) = default;
};

// The MCP hosts the command line can configure, in the order of detection,
// numbering and every printed list.
enum class McpHostKind : std::uint8_t { Codex, ClaudeCode, CopilotCli, Vscode, Cursor, Pi, Hermes };

// `velk mcp install`.
struct InstallArgs {
  // In command-line order, repetitions kept.
  std::vector<McpHostKind> hosts;
  std::optional<std::string> server;
  friend bool operator==(const InstallArgs&, const InstallArgs&) = default;
};

// `velk mcp proxy`.
struct ProxyArgs {
  std::optional<std::string> server;
  friend bool operator==(const ProxyArgs&, const ProxyArgs&) = default;
};

// `velk server dev`.
struct DevArgs {
  // Satisfied the tenant slug rule.
  std::string tenant;
  std::vector<McpHostKind> hosts;
  friend bool operator==(const DevArgs&, const DevArgs&) = default;
};

enum class McpVerb : std::size_t { Install, Proxy };
using McpCommand = std::variant<InstallArgs, ProxyArgs>;

enum class ServerVerb : std::size_t { Install, Dev };
using ServerCommand = std::variant<NoArgs, DevArgs>;

}  // namespace velk::cli
