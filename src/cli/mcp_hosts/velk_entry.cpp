#include "cli/mcp_hosts/velk_entry.hpp"

#include <cmath>

namespace velk::cli {
namespace {

bool is_number(const Json& value) { return value.is_number(); }

// Numbers compare by value whatever their kind: 1 equals 1.0.
bool numbers_equal(const Json& left, const Json& right) {
  if (left.is_number_float() || right.is_number_float()) {
    return left.get<double>() == right.get<double>();
  }
  if (left.is_number_unsigned() && right.is_number_unsigned()) {
    return left.get<std::uint64_t>() == right.get<std::uint64_t>();
  }
  if (!left.is_number_unsigned() && !right.is_number_unsigned()) {
    return left.get<std::int64_t>() == right.get<std::int64_t>();
  }
  return false;  // one negative, one not
}

}  // namespace

bool entry_values_equal(const Json& left, const Json& right) {
  if (is_number(left) && is_number(right)) return numbers_equal(left, right);
  if (left.type() != right.type()) return false;
  if (left.is_array()) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (!entry_values_equal(left[i], right[i])) return false;
    }
    return true;
  }
  if (left.is_object()) {
    if (left.size() != right.size()) return false;
    for (const auto& [name, value] : left.items()) {
      const auto other = right.find(name);
      if (other == right.end() || !entry_values_equal(value, *other)) return false;
    }
    return true;
  }
  return left == right;
}

namespace {

bool runs_the_proxy(const Json& entry) {
  if (!entry.is_object()) return false;
  const auto args = entry.find("args");
  return args != entry.end() && args->is_array() && args->size() >= 2 && (*args)[0] == "mcp" && (*args)[1] == "proxy";
}

}  // namespace

Json desired_velk_entry(const McpHostContext& context, McpHostKind host) {
  Json entry = Json::object();
  entry["command"] = context.command;
  entry["args"] = Json::array();
  for (const std::string& arg : context.args) entry["args"].push_back(arg);
  entry["env"] = Json::object();
  if (context.config_home) entry["env"]["VELK_CONFIG_HOME"] = context.config_home->string();
  if (host == McpHostKind::ClaudeCode || host == McpHostKind::CopilotCli || host == McpHostKind::Vscode ||
      host == McpHostKind::Cursor) {
    entry["type"] = "stdio";
  }
  if (host == McpHostKind::CopilotCli) entry["tools"] = Json::array({"*"});
  return entry;
}

EntryVerdict classify_velk_entry(const std::optional<Json>& existing, const Json& desired) {
  if (!existing) return EntryVerdict::Added;
  if (entry_values_equal(*existing, desired)) return EntryVerdict::Unchanged;
  if (runs_the_proxy(*existing)) return EntryVerdict::Updated;
  return EntryVerdict::Conflict;
}

std::optional<Json> find_velk_entry(const Json& server_map) {
  if (!server_map.is_object()) return std::nullopt;
  const auto entry = server_map.find("velk");
  if (entry == server_map.end()) return std::nullopt;
  return *entry;
}

}  // namespace velk::cli
