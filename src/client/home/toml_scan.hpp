#pragma once

// The statements of a TOML text, found without losing a byte: the editor
// splices the text by these offsets. The text must already be valid TOML.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velk::client {

using TomlKeyPath = std::vector<std::string>;

// One line-level statement: a table header, an array-of-tables header, a
// key-value pair (whose value may span lines), or a blank or comment line.
// [begin, end) covers the statement through its line ending.
struct TomlStatement {
  enum class Kind { Blank, Comment, Table, ArrayTable, KeyValue };
  Kind kind = Kind::Blank;
  std::size_t begin = 0;
  std::size_t end = 0;
  TomlKeyPath key;  // the header's or the pair's key, quoted parts decoded
  // The pair's value, [value_begin, value_end), without the comment after it.
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
};

// The statements of the text in order; they cover it whole.
std::vector<TomlStatement> scan_toml_statements(std::string_view text);

// One member of an inline table: [begin, value_end) is "key = value".
struct TomlInlineMember {
  TomlKeyPath key;
  std::size_t begin = 0;
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
};

// The members of the inline table whose "{" is at `open`; `close` receives the
// offset of its "}".
std::vector<TomlInlineMember> scan_toml_inline_table(std::string_view text, std::size_t open, std::size_t& close);

// A TOML basic string holding `value`: quotes and backslashes escaped,
// control characters as \b \t \n \f \r or \uXXXX.
std::string toml_basic_string(std::string_view value);

// A key as written in a pair: bare when it may be, else a basic string.
std::string toml_key_text(std::string_view key);

}  // namespace velk::client
