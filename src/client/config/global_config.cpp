#include "client/config/global_config.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <toml++/toml.h>
#include <cerrno>
#include <sstream>
#include <vector>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8_check.hpp"
#include "client/error/client_error.hpp"
#include "client/home/config_home.hpp"
#include "client/home/store_file.hpp"

namespace velk::client {
namespace {

// A refusal of the reader, with the place of the value it concerns.
struct GlobalConfigFault {
  std::string message;
  toml::source_region where;
};

std::string quoted_names(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += names.size() == 2 ? " or " : ", ";
    text += "`" + std::string(names[i]) + "`";
  }
  return names.size() > 2 ? "one of " + text : text;
}

[[noreturn]] void refuse(std::string message, const toml::node& node) {
  throw GlobalConfigFault{std::move(message), node.source()};
}

void refuse_unknown_keys(const toml::table& table, const std::vector<std::string_view>& allowed) {
  for (const auto& [key, value] : table) {
    if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
      refuse("unknown field `" + std::string(key.str()) + "`, expected " + quoted_names(allowed), value);
    }
  }
}

// What a value is, as the invalid-type message names it.
std::string unexpected_value(const toml::node& node) {
  std::ostringstream text;
  if (const auto* value = node.as_string()) {
    text << "string \"" << value->get() << "\"";
  } else if (const auto* integer = node.as_integer()) {
    text << "integer `" << integer->get() << "`";
  } else if (const auto* floating = node.as_floating_point()) {
    text << "floating point `" << floating->get() << "`";
  } else if (const auto* boolean = node.as_boolean()) {
    text << "boolean `" << (boolean->get() ? "true" : "false") << "`";
  } else if (node.is_array()) {
    text << "sequence";
  } else if (node.is_table()) {
    text << "map";
  } else {
    text << "date-time";
  }
  return text.str();
}

std::optional<std::string> read_text(const toml::node* node) {
  if (!node) return std::nullopt;
  if (!node->is_string()) refuse("invalid type: " + unexpected_value(*node) + ", expected a string", *node);
  return node->as_string()->get();
}

TokenCacheKind read_kind_name(std::string_view name, const toml::node& node) {
  if (name == "in_memory") return TokenCacheKind::InMemory;
  if (name == "disk") return TokenCacheKind::Disk;
  refuse("unknown variant `" + std::string(name) + "`, expected `in_memory` or `disk`", node);
}

std::optional<TokenCacheKind> read_kind(const toml::node* node) {
  if (!node) return std::nullopt;
  if (const auto* name = node->as_string()) return read_kind_name(name->get(), *node);
  const toml::table* table = node->as_table();
  if (!table) refuse("wanted string or table", *node);
  if (table->empty()) refuse("wanted exactly 1 element, found 0 elements", *node);
  if (table->size() > 1) refuse("wanted exactly 1 element, more than 1 element", *node);
  const auto entry = table->begin();
  const toml::key& name = entry->first;
  const toml::node& payload = entry->second;
  const bool empty_payload =
      (payload.is_table() && payload.as_table()->empty()) || (payload.is_array() && payload.as_array()->empty());
  if (!empty_payload) refuse("invalid type: " + unexpected_value(payload) + ", expected unit", payload);
  return read_kind_name(name.str(), *node);
}

// The fields of a record written as a table, or as an array of its values
// in declared order (at least `count` of them; more are ignored).
std::vector<const toml::node*> record_fields(const toml::node& node, const std::vector<std::string_view>& names,
                                             std::string_view record, std::string_view count_text) {
  std::vector<const toml::node*> fields(names.size(), nullptr);
  if (const toml::table* table = node.as_table()) {
    refuse_unknown_keys(*table, names);
    for (std::size_t i = 0; i < names.size(); ++i) fields[i] = table->get(names[i]);
    return fields;
  }
  if (const toml::array* array = node.as_array()) {
    if (array->size() < names.size()) {
      refuse("invalid length " + std::to_string(array->size()) + ", expected struct " + std::string(record) + " with " +
                 std::string(count_text),
             node);
    }
    for (std::size_t i = 0; i < names.size(); ++i) fields[i] = array->get(i);
    return fields;
  }
  refuse("invalid type: " + unexpected_value(node) + ", expected struct " + std::string(record), node);
}

TokenCacheSection read_token_cache(const toml::node& node) {
  const auto fields = record_fields(node, {"kind"}, "TokenCacheSection", "1 element");
  return TokenCacheSection{read_kind(fields[0])};
}

ClientSection read_client_section(const toml::node& node) {
  const auto fields =
      record_fields(node, {"grpc_url", "http_url", "tenant", "token_cache"}, "ClientSection", "4 elements");
  ClientSection section;
  section.grpc_url = read_text(fields[0]);
  section.http_url = read_text(fields[1]);
  section.tenant = read_text(fields[2]);
  if (fields[3]) section.token_cache = read_token_cache(*fields[3]);
  return section;
}

std::string fault_place(const toml::source_region& where) {
  return " at line " + std::to_string(where.begin.line) + ", column " + std::to_string(where.begin.column);
}

ClientError global_config_failure(std::string_view action, const std::filesystem::path& path, std::string why) {
  return config_invalid("global_config", std::string(action) + " " + path.string() + ": " + why);
}

// config.toml and its directory may have been written only by their reader
// or root.
std::optional<std::string> refusal_of_owner_and_mode(const struct stat& status, const std::filesystem::path& path) {
  if (status.st_uid != ::geteuid() && status.st_uid != 0) return path.string() + " is owned by another user";
  if ((status.st_mode & 0022) != 0) return path.string() + " is writable by other users";
  return std::nullopt;
}

}  // namespace

GlobalConfig parse_global_config(std::string_view text, const std::filesystem::path& path) {
  toml::table root;
  try {
    root = toml::parse(text, path.string());
  } catch (const toml::parse_error& error) {
    throw global_config_failure("failed to parse", path,
                                std::string(error.description()) + fault_place(error.source()));
  }
  try {
    refuse_unknown_keys(root, {"client"});
    GlobalConfig config;
    if (const toml::node* client = root.get("client")) config.client = read_client_section(*client);
    return config;
  } catch (const GlobalConfigFault& fault) {
    throw global_config_failure("failed to parse", path, fault.message + fault_place(fault.where));
  }
}

GlobalConfig load_global_config(const EnvSource& env) {
  const std::optional<std::filesystem::path> home = resolve_config_home(env);
  if (!home) return GlobalConfig{};
  const std::filesystem::path path = *home / kConfigFileName;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return GlobalConfig{};
    throw global_config_failure("failed to read", path, fs::os_error_text(errno));
  }
  std::string text;
  std::optional<std::string> refusal;
  struct stat file_status {};
  struct stat home_status {};
  if (::fstat(fd, &file_status) != 0 || ::stat(home->c_str(), &home_status) != 0) {
    refusal = fs::os_error_text(errno);
  } else if (!S_ISREG(file_status.st_mode)) {
    refusal = fs::os_error_text(EISDIR);
  } else {
    refusal = refusal_of_owner_and_mode(home_status, *home);
    if (!refusal) refusal = refusal_of_owner_and_mode(file_status, path);
  }
  if (!refusal) {
    try {
      text = fs::read_open_file(fd, path);
    } catch (const fs::FsError& error) {
      refusal = fs::os_error_text(error.error_number());
    }
  }
  ::close(fd);
  if (refusal) throw global_config_failure("failed to read", path, *refusal);
  if (text::find_utf8_error(text))
    throw global_config_failure("failed to read", path, "stream did not contain valid UTF-8");
  return parse_global_config(text, path);
}

}  // namespace velk::client
