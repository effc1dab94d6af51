#include "client/home/toml_document.hpp"

#include <toml++/toml.h>
#include <algorithm>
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

bool starts_with_path(const TomlKeyPath& path, const TomlKeyPath& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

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

// The members of the top-level inline table `table`, which must exist;
// `close` receives the offset of its "}".
std::vector<TomlInlineMember> inline_members(std::string_view text, std::string_view table, std::size_t& close) {
  const std::vector<TomlStatement> statements = scan_toml_statements(text);
  return scan_toml_inline_table(text, find_inline_table(statements, table, text)->value_begin, close);
}

// Gives the pair that defines `key` (the key itself, or a dotted key below
// it), spanning [key_begin, value_end), the new value: a plain key keeps its
// spelling, a dotted one becomes `key = value`.
void replace_definition(std::string& text, const TomlKeyPath& path, std::size_t key_begin, std::size_t value_begin,
                        std::size_t value_end, std::string_view key, const std::string& quoted) {
  if (path.size() == 1) {
    text.replace(value_begin, value_end - value_begin, quoted);
  } else {
    text.replace(key_begin, value_end - key_begin, toml_key_text(key) + " = " + quoted);
  }
}

// The first pair of the [table] section that defines `key` takes the value.
bool replace_in_section(std::string& text, std::string_view table, std::string_view key, const std::string& quoted) {
  const std::vector<TomlStatement> statements = scan_toml_statements(text);
  const TomlSection section = *find_table_section(statements, table);
  for (std::size_t i = section.header + 1; i < section.end; ++i) {
    const TomlStatement& statement = statements[i];
    if (statement.kind != Kind::KeyValue || !key_under(statement.key, key)) continue;
    replace_definition(text, statement.key, text.find_first_not_of(" \t", statement.begin), statement.value_begin,
                       statement.value_end, key, quoted);
    return true;
  }
  return false;
}

// A new pair after the last key or comment of the [table] section.
void append_to_section(std::string& text, std::string_view table, std::string_view key, const std::string& quoted) {
  const std::vector<TomlStatement> statements = scan_toml_statements(text);
  const TomlSection section = *find_table_section(statements, table);
  std::size_t insert_after = section.header;
  for (std::size_t i = section.header + 1; i < section.end; ++i) {
    if (statements[i].kind != Kind::Blank) insert_after = i;
  }
  const std::size_t at = statements[insert_after].end;
  std::string line = toml_key_text(key) + " = " + quoted + "\n";
  if (at == 0 || text[at - 1] != '\n') line.insert(0, "\n");
  text.insert(at, line);
}

// Erases every header at or below `prefix` with the lines up to the next
// header, and every pair whose whole key path (its header's, then its own)
// starts with `prefix`; with `keep_plain_pair`, a pair that sets `prefix`
// itself stays.
void erase_definitions(std::string& text, const TomlKeyPath& prefix, bool keep_plain_pair) {
  std::string kept;
  TomlKeyPath header;
  bool in_erased_section = false;
  for (const TomlStatement& statement : scan_toml_statements(text)) {
    bool erased_pair = false;
    if (is_header(statement)) {
      header = statement.key;
      in_erased_section = starts_with_path(header, prefix);
    } else if (statement.kind == Kind::KeyValue) {
      TomlKeyPath path = header;
      path.insert(path.end(), statement.key.begin(), statement.key.end());
      erased_pair = starts_with_path(path, prefix) && !(keep_plain_pair && path.size() == prefix.size());
    }
    if (!in_erased_section && !erased_pair) kept.append(text, statement.begin, statement.end - statement.begin);
  }
  text = std::move(kept);
}

// The first member of the inline table that defines `key` takes the value.
bool replace_inline_member(std::string& text, std::string_view table, std::string_view key, const std::string& quoted) {
  std::size_t close = 0;
  for (const TomlInlineMember& member : inline_members(text, table, close)) {
    if (!key_under(member.key, key)) continue;
    replace_definition(text, member.key, member.begin, member.value_begin, member.value_end, key, quoted);
    return true;
  }
  return false;
}

// Erases the first member of the inline table that defines `key` (only a
// dotted one below it with `dotted_only`): with the comma after it, or the
// last one with the comma before it; the blanks around stay.
bool erase_inline_member(std::string& text, std::string_view table, std::string_view key, bool dotted_only) {
  std::size_t close = 0;
  const std::vector<TomlInlineMember> members = inline_members(text, table, close);
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!key_under(members[i].key, key) || (dotted_only && members[i].key.size() == 1)) continue;
    const std::size_t begin = members[i].begin;
    if (i + 1 < members.size()) {
      text.erase(begin, text.find(',', members[i].value_end) + 1 - begin);
    } else {
      text.erase(begin, members[i].value_end - begin);
      if (i > 0) text.erase(text.find(',', members[i - 1].value_end), 1);
    }
    return true;
  }
  return false;
}

// A new member right before the "}", the blanks that stood there before
// it, and a comma after the last member.
void append_inline_member(std::string& text, std::string_view table, std::string_view key, const std::string& quoted) {
  std::size_t close = 0;
  const std::vector<TomlInlineMember> members = inline_members(text, table, close);
  text.insert(close, toml_key_text(key) + " = " + quoted);
  if (!members.empty()) text.insert(members.back().value_end, ",");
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
  const std::string quoted = toml_basic_string(value);
  if (find_table_section(scan_toml_statements(text_), table)) {
    const bool replaced = replace_in_section(text_, table, key, quoted);
    erase_definitions(text_, {std::string(table), std::string(key)}, true);
    if (!replaced) append_to_section(text_, table, key, quoted);
    return true;
  }
  if (!find_inline_table(scan_toml_statements(text_), table, text_)) return false;
  const bool replaced = replace_inline_member(text_, table, key, quoted);
  while (erase_inline_member(text_, table, key, true)) {
  }
  if (!replaced) append_inline_member(text_, table, key, quoted);
  return true;
}

bool TomlDocument::remove_key(std::string_view table, std::string_view key) {
  const std::vector<TomlStatement> statements = scan_toml_statements(text_);
  const std::string before = text_;
  if (find_table_section(statements, table)) {
    erase_definitions(text_, {std::string(table), std::string(key)}, false);
  } else if (find_inline_table(statements, table, text_)) {
    while (erase_inline_member(text_, table, key, false)) {
    }
  }
  return text_ != before;
}

void TomlDocument::remove_top_level(std::string_view key) { erase_definitions(text_, {std::string(key)}, false); }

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
