#include <toml++/toml.h>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/mcp_hosts/host_text_edit.hpp"
#include "cli/mcp_hosts/velk_entry.hpp"
#include "client/home/toml_scan.hpp"

namespace velk::cli {
namespace {

using client::TomlStatement;
using StatementKind = TomlStatement::Kind;

Json json_of_toml(const toml::node& node);

Json json_of_toml_table(const toml::table& table) {
  Json object = Json::object();
  for (const auto& [key, value] : table) object[std::string(key.str())] = json_of_toml(value);
  return object;
}

// Tables become objects and arrays arrays; strings, integers, floats and
// booleans keep their kind; dates and times become their TOML text.
Json json_of_toml(const toml::node& node) {
  if (const toml::table* table = node.as_table()) return json_of_toml_table(*table);
  if (const toml::array* array = node.as_array()) {
    Json elements = Json::array();
    for (const toml::node& element : *array) elements.push_back(json_of_toml(element));
    return elements;
  }
  if (const auto* text = node.as_string()) return text->get();
  if (const auto* integer = node.as_integer()) return integer->get();
  if (const auto* floating = node.as_floating_point()) return floating->get();
  if (const auto* boolean = node.as_boolean()) return boolean->get();
  std::ostringstream written;
  node.visit([&written](const auto& value) { written << value; });
  return written.str();
}

std::string toml_reader_error_text(const toml::parse_error& error) {
  const toml::source_position place = error.source().begin;
  return std::string(error.description()) + " at line " + std::to_string(place.line) + " column " +
         std::to_string(place.column);
}

bool is_header(const TomlStatement& statement) {
  return statement.kind == StatementKind::Table || statement.kind == StatementKind::ArrayTable;
}

bool is_content(const TomlStatement& statement) {
  return statement.kind != StatementKind::Blank && statement.kind != StatementKind::Comment;
}

bool under_mcp_servers(const TomlStatement& header) { return !header.key.empty() && header.key[0] == "mcp_servers"; }

bool is_velk_header(const TomlStatement& header) {
  return header.key.size() >= 2 && header.key[0] == "mcp_servers" && header.key[1] == "velk";
}

// A root key-value line of `mcp_servers` (a plain value, an inline table or
// dotted keys) makes it something other than a standard table.
bool written_as_root_value(const std::vector<TomlStatement>& statements) {
  for (const TomlStatement& statement : statements) {
    if (is_header(statement)) return false;
    if (statement.kind == StatementKind::KeyValue && statement.key[0] == "mcp_servers") return true;
  }
  return false;
}

// The new table in the editor's default style.
std::string velk_table_text(const Json& desired) {
  std::string text =
      "[mcp_servers.velk]\ncommand = " + client::toml_basic_string(desired["command"].get<std::string>()) +
      "\nargs = [";
  bool first = true;
  for (const Json& arg : desired["args"]) {
    if (!first) text += ", ";
    first = false;
    text += client::toml_basic_string(arg.get<std::string>());
  }
  text += "]\nenv = {";
  first = true;
  for (const auto& [name, value] : desired["env"].items()) {
    text += first ? "" : ", ";
    first = false;
    text += client::toml_key_text(name) + " = " + client::toml_basic_string(value.get<std::string>());
  }
  return text + "}\n";
}

// Ends `text` with a line break when it holds anything.
void finish_last_line(std::string& text) {
  if (!text.empty() && text.back() != '\n') text += '\n';
}

// Whether the text, ending in a line break, ends in a blank line.
bool last_line_is_blank(std::string_view text) {
  text.remove_suffix(1);
  const std::size_t line_start = text.rfind('\n');
  const std::string_view line = line_start == std::string_view::npos ? text : text.substr(line_start + 1);
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Removes every earlier `velk` item (its [mcp_servers.velk...] sections
// without their trailing blank lines, and a `velk` key of [mcp_servers])
// and writes the new table where the first such section stood; without one,
// after the last section of `mcp_servers`, else at the end of the text.
std::string place_velk_table(std::string_view text, const std::vector<TomlStatement>& statements,
                             const std::string& table) {
  std::string out;
  bool placed = false;
  std::optional<std::size_t> after_family;  // offset after the last content of an mcp_servers section
  const TomlStatement* section = nullptr;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const TomlStatement& statement = statements[i];
    if (is_header(statement)) section = &statement;
    const bool in_velk_section = section != nullptr && is_velk_header(*section);
    const bool velk_key = section != nullptr && section->key.size() == 1 && section->key[0] == "mcp_servers" &&
                          statement.kind == StatementKind::KeyValue && statement.key[0] == "velk";
    if (in_velk_section || velk_key) {
      // Trailing blank lines of a velk section stay as spacing.
      bool trailing_blank = statement.kind == StatementKind::Blank;
      for (std::size_t j = i; trailing_blank && j < statements.size() && !is_header(statements[j]); ++j) {
        trailing_blank = statements[j].kind == StatementKind::Blank;
      }
      if (in_velk_section && trailing_blank) continue;
      out.append(text.substr(copied, statement.begin - copied));
      copied = statement.end;
      // A `velk` key of [mcp_servers] goes; the table must not land among
      // that section's other keys.
      if (in_velk_section && !placed) {
        finish_last_line(out);
        out += table;
        placed = true;
      }
      continue;
    }
    if (section != nullptr && under_mcp_servers(*section) && is_content(statement)) after_family = statement.end;
  }
  if (!placed && after_family) {
    out.append(text.substr(copied, *after_family - copied));
    copied = *after_family;
    finish_last_line(out);
    out += "\n" + table;
    placed = true;
  }
  out.append(text.substr(copied));
  if (!placed) {
    finish_last_line(out);
    if (!out.empty() && !last_line_is_blank(out)) out += "\n";
    out += table;
  }
  return out;
}

}  // namespace

HostTextEdit edit_toml_host_text(std::string_view text, const Json& desired) {
  toml::table parsed;
  try {
    parsed = toml::parse(text);
  } catch (const toml::parse_error& error) {
    return EditRefused{toml_reader_error_text(error)};
  }
  const Json data = json_of_toml_table(parsed);
  std::optional<Json> existing;
  if (const auto servers = data.find("mcp_servers"); servers != data.end()) existing = find_velk_entry(*servers);
  const EntryVerdict verdict = classify_velk_entry(existing, desired);
  if (verdict == EntryVerdict::Conflict) return EntryConflict{};

  const std::vector<TomlStatement> statements = client::scan_toml_statements(text);
  if (const toml::node* servers = parsed.get("mcp_servers")) {
    const toml::table* table = servers->as_table();
    if (table == nullptr || table->is_inline() || written_as_root_value(statements)) {
      return EditRefused{"`mcp_servers` is not a table"};
    }
  }
  return EditedText{place_velk_table(text, statements, velk_table_text(desired)), verdict};
}

}  // namespace velk::cli
