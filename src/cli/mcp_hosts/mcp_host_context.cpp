#include "cli/mcp_hosts/mcp_host_context.hpp"

#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cstddef>

#include "client/home/config_home.hpp"

namespace velk::cli {
namespace {

struct HostRow {
  McpHostKind host;
  std::string_view name;
  std::string_view label;
  McpHostFormat format;
};

constexpr std::array<HostRow, 7> kHostTable = {{
    {McpHostKind::Codex, "codex", "Codex CLI/IDE", McpHostFormat::Toml},
    {McpHostKind::ClaudeCode, "claude-code", "Claude Code", McpHostFormat::Json},
    {McpHostKind::CopilotCli, "copilot-cli", "GitHub Copilot CLI", McpHostFormat::Json},
    {McpHostKind::Vscode, "vscode", "GitHub Copilot in VS Code", McpHostFormat::Json},
    {McpHostKind::Cursor, "cursor", "Cursor", McpHostFormat::Json},
    {McpHostKind::Pi, "pi", "Pi", McpHostFormat::Json},
    {McpHostKind::Hermes, "hermes", "Hermes Agent", McpHostFormat::Yaml},
}};

const HostRow& row_of(McpHostKind host) { return kHostTable.at(static_cast<std::size_t>(host)); }

// Both follow links; any error counts as absent.
bool names_directory(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool names_regular_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_executable_file(const std::filesystem::path& path) {
  return names_regular_file(path) && ::access(path.c_str(), X_OK) == 0;
}

// The host's own directory: its variable when set, else `relative` under
// HOME, else nothing.
std::optional<std::filesystem::path> host_directory(const std::optional<std::string>& variable,
                                                    const std::optional<std::string>& home, std::string_view relative) {
  if (variable) return std::filesystem::path(*variable);
  if (!home) return std::nullopt;
  return std::filesystem::path(*home) / relative;
}

std::optional<std::filesystem::path> detected_in(const std::optional<std::filesystem::path>& directory,
                                                 std::string_view file_name) {
  if (!directory || !names_directory(*directory)) return std::nullopt;
  return *directory / file_name;
}

}  // namespace

std::string find_launch_command(std::optional<std::string_view> path_variable) {
  if (!path_variable) return "velk";
  std::string_view rest = *path_variable;
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(entry) / "velk";
      if (is_executable_file(candidate)) return candidate.string();
    }
    if (colon == std::string_view::npos) return "velk";
    rest.remove_prefix(colon + 1);
  }
}

McpHostContext build_mcp_host_context(const std::optional<std::string>& server, const client::EnvSource& env) {
  McpHostContext context;
  const std::optional<std::string> path_variable = env.get("PATH");
  context.command = find_launch_command(path_variable ? std::optional<std::string_view>(*path_variable) : std::nullopt);
  context.args = {"mcp", "proxy"};
  if (server) {
    context.args.emplace_back("--server");
    context.args.push_back(*server);
  }
  context.home = env.get("HOME");
  context.codex_home = env.get("CODEX_HOME");
  context.copilot_home = env.get("COPILOT_HOME");
  context.pi_coding_agent_dir = env.get("PI_CODING_AGENT_DIR");
  context.hermes_home = env.get("HERMES_HOME");
  context.xdg_config_home = env.get("XDG_CONFIG_HOME");
  context.config_home = client::resolve_config_home(env);
  return context;
}

std::string_view mcp_host_name(McpHostKind host) { return row_of(host).name; }

std::string_view mcp_host_label(McpHostKind host) { return row_of(host).label; }

McpHostFormat mcp_host_format(McpHostKind host) { return row_of(host).format; }

const std::vector<McpHostKind>& all_mcp_hosts() {
  static const std::vector<McpHostKind> hosts = [] {
    std::vector<McpHostKind> all;
    for (const HostRow& row : kHostTable) all.push_back(row.host);
    return all;
  }();
  return hosts;
}

std::optional<std::filesystem::path> mcp_host_config_path(const McpHostContext& context, McpHostKind host) {
  switch (host) {
    case McpHostKind::Codex:
      return detected_in(host_directory(context.codex_home, context.home, ".codex"), "config.toml");
    case McpHostKind::ClaudeCode: {
      if (!context.home) return std::nullopt;
      const std::filesystem::path home(*context.home);
      if (names_regular_file(home / ".claude.json") || names_directory(home / ".claude")) return home / ".claude.json";
      return std::nullopt;
    }
    case McpHostKind::CopilotCli:
      return detected_in(host_directory(context.copilot_home, context.home, ".copilot"), "mcp-config.json");
    case McpHostKind::Vscode: {
      // VS Code keeps its user profile under the XDG configuration base.
      // A relative XDG base is ignored, as the XDG rules ask.
      std::optional<std::string> xdg = context.xdg_config_home;
      if (xdg && xdg->front() != '/') xdg.reset();
      const std::optional<std::filesystem::path> base = host_directory(xdg, context.home, ".config");
      if (!base) return std::nullopt;
      return detected_in(*base / "Code" / "User", "mcp.json");
    }
    case McpHostKind::Cursor: return detected_in(host_directory(std::nullopt, context.home, ".cursor"), "mcp.json");
    case McpHostKind::Pi:
      return detected_in(host_directory(context.pi_coding_agent_dir, context.home, ".pi/agent"), "mcp.json");
    case McpHostKind::Hermes:
      return detected_in(host_directory(context.hermes_home, context.home, ".hermes"), "config.yaml");
  }
  return std::nullopt;
}

std::vector<McpHostKind> detect_mcp_hosts(const McpHostContext& context) {
  std::vector<McpHostKind> detected;
  for (McpHostKind host : all_mcp_hosts()) {
    if (mcp_host_config_path(context, host)) detected.push_back(host);
  }
  return detected;
}

}  // namespace velk::cli
