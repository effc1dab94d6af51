#include "client/home/toml_document.hpp"

#include <toml++/toml.h>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "client/home/toml_scan.hpp"

namespace velk::client {
namespace {

using Kind = TomlStatement::Kind;

bool is_header(const TomlStatement& statement) {
  return statement.kind == Kind::Table || statement.kind == Kind::ArrayTable;
}

bool key_is(const TomlKeyPath& path, std::string_view key) { return path.size() == 1 && path[0] == key; }

bool key_under(const TomlKeyPath& path, std::string_view key) { return !path.empty() && path[0] == key; }

// The statements of one [table] section: the header's index and the index
// one past its last statement.
struct TomlSection {
  std::size_t header = 0;
  std::size_t end = 0;
};

std::optional<TomlSection> find_table_section(const std::vector<TomlStatement>& statements, std::string_view table) {
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].kind != Kind::Table || !key_is(statements[i].key, table)) continue;
    std::size_t end = i + 1;
    while (end < statements.size() && !is_header(statements[end])) ++end;
    return TomlSection{i, end};
  }
  return std::nullopt;
}

// The top-level pair `table = { ... }`.
const TomlStatement* find_inline_table(const std::vector<TomlStatement>& statements, std::string_view table,
                                       std::string_view text) {
  for (const TomlStatement& statement : statements) {
    if (is_header(statement)) return nullptr;
    if (statement.kind == Kind::KeyValue && key_is(statement.key, table) && text[statement.value_begin] == '{') {
      return &statement;
    }
  }
  return nullptr;
}

bool last_line_is_blank(std::string_view text) {
  if (text.empty() || text.back() != '\n') return false;
  text.remove_suffix(1);
  const std::size_t line_start = text.rfind('\n');
  const std::string_view line = line_start == std::string_view::npos ? text : text.substr(line_start + 1);
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

std::optional<TomlDocument> TomlDocument::parse(std::string text) {
  try {
    (void)toml::parse(text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
  return TomlDocument(std::move(text));
}

bool TomlDocument::has_table(std::string_view table) const {
  const std::vector<TomlStatement> statements = scan_toml_statements(text_);
  return find_table_section(statements, table) || find_inline_table(statements, table, text_);
}

bool TomlDocument::set_string(std::string_view table, std::string_view key, std::string_view value) {
  const std::vector<TomlStatement> statements = scan_toml_statements(text_);
  const std::string quoted = toml_basic_string(value);
  if (const std::optional<TomlSection> section = find_table_section(statements, table)) {
    std::size_t insert_after = section->header;
    for (std::size_t i = section->header + 1; i < section->end; ++i) {
      const TomlStatement& statement = statements[i];
      if (statement.kind == Kind::KeyValue && key_is(statement.key, key)) {
        text_.replace(statement.value_begin, statement.value_end - statement.value_begin, quoted);
        return true;
      }
      if (statement.kind != Kind::Blank) insert_after = i;
    }
    std::size_t at = statements[insert_after].end;
    std::string line = toml_key_text(key) + " = " + quoted + "\n";
    if (at == 0 || text_[at - 1] != '\n') line.insert(0, "\n");
    text_.insert(at, line);
    return true;
  }
  if (const TomlStatement* pair = find_inline_table(statements, table, text_)) {
    std::size_t close = 0;
    const std::vector<TomlInlineMember> members = scan_toml_inline_table(text_, pair->value_begin, close);
    for (const TomlInlineMember& member : members) {
      if (key_is(member.key, key)) {
        text_.replace(member.value_begin, member.value_end - member.value_begin, quoted);
        return true;
      }
    }
    // The new member goes right before the "}", the blanks that stood there
    // before it, and a comma after the last member.
    text_.insert(close, toml_key_text(key) + " = " + quoted);
    if (!members.empty()) text_.insert(members.back().value_end, ",");
    return true;
  }
  return false;
}

bool TomlDocument::remove_key(std::string_view table, std::string_view key) {
  const std::vector<TomlStatement> statements = scan_toml_statements(text_);
  if (const std::optional<TomlSection> section = find_table_section(statements, table)) {
    for (std::size_t i = section->header + 1; i < section->end; ++i) {
      if (statements[i].kind == Kind::KeyValue && key_is(statements[i].key, key)) {
        text_.erase(statements[i].begin, statements[i].end - statements[i].begin);
        return true;
      }
    }
    return false;
  }
  if (const TomlStatement* pair = find_inline_table(statements, table, text_)) {
    std::size_t close = 0;
    const std::vector<TomlInlineMember> members = scan_toml_inline_table(text_, pair->value_begin, close);
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (!key_is(members[i].key, key)) continue;
      // The member goes with the comma after it, or the last one with the
      // comma before it; the blanks around stay.
      const std::size_t begin = members[i].begin;
      if (i + 1 < members.size()) {
        text_.erase(begin, text_.find(',', members[i].value_end) + 1 - begin);
      } else {
        text_.erase(begin, members[i].value_end - begin);
        if (i > 0) text_.erase(text_.find(',', members[i - 1].value_end), 1);
      }
      return true;
    }
  }
  return false;
}

void TomlDocument::remove_top_level(std::string_view key) {
  const std::vector<TomlStatement> statements = scan_toml_statements(text_);
  std::string kept;
  bool in_removed_section = false;
  bool before_headers = true;
  for (const TomlStatement& statement : statements) {
    if (is_header(statement)) {
      before_headers = false;
      in_removed_section = key_under(statement.key, key);
    }
    const bool removed_pair = before_headers && statement.kind == Kind::KeyValue && key_under(statement.key, key);
    if (!in_removed_section && !removed_pair) kept.append(text_, statement.begin, statement.end - statement.begin);
  }
  text_ = std::move(kept);
}

void TomlDocument::put_array_of_tables(std::string_view key, const TomlDocument& source) {
  std::string tables;
  bool in_key = false;
  for (const TomlStatement& statement : scan_toml_statements(source.text_)) {
    if (is_header(statement)) in_key = key_under(statement.key, key);
    if (in_key) tables.append(source.text_, statement.begin, statement.end - statement.begin);
  }
  if (tables.empty()) throw std::invalid_argument("the source document holds no array of tables of that key");

  std::optional<std::size_t> first_header;
  for (const TomlStatement& statement : scan_toml_statements(text_)) {
    if (is_header(statement) && key_under(statement.key, key)) {
      first_header = statement.begin;
      break;
    }
  }
  if (first_header) {
    // Everything of the key goes; the new tables take the place of its first
    // header, which nothing before it can have moved.
    remove_top_level(key);
    text_.insert(*first_header, tables);
    return;
  }
  remove_top_level(key);
  if (!text_.empty()) {
    if (text_.back() != '\n') text_ += '\n';
    if (!last_line_is_blank(text_)) text_ += '\n';
  }
  text_ += tables;
}

}  // namespace velk::client
