#include "client/home/toml_scan.hpp"

#include <cstdint>
#include <cstdio>

namespace velk::client {
namespace {

bool toml_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool toml_blank(char c) { return c == ' ' || c == '\t'; }

class TomlCursor {
 public:
  TomlCursor(std::string_view text, std::size_t at) : text_(text), at_(at) {}

  std::size_t at() const { return at_; }
  bool done() const { return at_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  bool starts(std::string_view token) const { return text_.substr(at_, token.size()) == token; }

  void skip_blanks() {
    while (!done() && toml_blank(peek())) ++at_;
  }
  // Blanks, line endings and comments, as between the values of an array.
  void skip_blanks_lines_comments() {
    while (!done()) {
      if (toml_blank(peek()) || peek() == '\n' || peek() == '\r') {
        ++at_;
      } else if (peek() == '#') {
        skip_to_line_end();
      } else {
        return;
      }
    }
  }
  void skip_to_line_end() {
    while (!done() && peek() != '\n') ++at_;
  }
  // Past the line ending, when there is one.
  void skip_line_ending() {
    skip_to_line_end();
    if (!done()) ++at_;
  }

  // A dotted key, each part decoded; stops before the "=" or "]".
  TomlKeyPath key_path() {
    TomlKeyPath path;
    while (true) {
      skip_blanks();
      path.push_back(key_part());
      skip_blanks();
      if (peek() != '.') return path;
      ++at_;
    }
  }

  // Past one value of any type; strings, arrays and inline tables may span
  // lines. A plain value (number, boolean, date) ends at a blank followed by
  // a comment or the line end, or at a delimiter of an enclosing value.
  void skip_value() {
    if (starts("\"\"\"")) return skip_multiline_string("\"\"\"", true);
    if (starts("'''")) return skip_multiline_string("'''", false);
    if (peek() == '"') return skip_line_string('"', true);
    if (peek() == '\'') return skip_line_string('\'', false);
    if (peek() == '[' || peek() == '{') return skip_container();
    std::size_t last_solid = at_;
    while (!done()) {
      const char c = peek();
      if (c == '\n' || c == '\r' || c == '#' || c == ',' || c == ']' || c == '}') break;
      ++at_;
      if (!toml_blank(c)) last_solid = at_;
    }
    at_ = last_solid;
  }

 private:
  std::string key_part() {
    if (peek() == '"') {
      const std::size_t start = at_;
      skip_line_string('"', true);
      return decode_basic(text_.substr(start + 1, at_ - start - 2));
    }
    if (peek() == '\'') {
      const std::size_t start = at_;
      skip_line_string('\'', false);
      return std::string(text_.substr(start + 1, at_ - start - 2));
    }
    const std::size_t start = at_;
    while (!done() && toml_bare_key_char(peek())) ++at_;
    return std::string(text_.substr(start, at_ - start));
  }

  void skip_line_string(char quote, bool escapes) {
    ++at_;
    while (!done() && peek() != quote) at_ += (escapes && peek() == '\\') ? 2 : 1;
    ++at_;
  }

  void skip_multiline_string(std::string_view quotes, bool escapes) {
    at_ += 3;
    while (!done() && !starts(quotes)) at_ += (escapes && peek() == '\\') ? 2 : 1;
    at_ += 3;
    // Up to two quotes right before the closing three belong to the content.
    for (int extra = 0; extra < 2 && peek() == quotes[0]; ++extra) ++at_;
  }

  void skip_container() {
    const char close = peek() == '[' ? ']' : '}';
    ++at_;
    while (true) {
      skip_blanks_lines_comments();
      if (done() || peek() == close) break;
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (close == '}') {
        key_path();
        skip_blanks();
        ++at_;  // "="
        skip_blanks();
      }
      skip_value();
    }
    ++at_;
  }

  static void append_code_point(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  static std::string decode_basic(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 >= raw.size()) {
        out += raw[i];
        continue;
      }
      const char escape = raw[++i];
      switch (escape) {
        case 'b': out += '\b'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'f': out += '\f'; break;
        case 'r': out += '\r'; break;
        case 'e': out += '\x1b'; break;
        case 'u':
        case 'U': {
          const std::size_t digits = escape == 'u' ? 4 : 8;
          append_code_point(
              out, static_cast<std::uint32_t>(std::stoul(std::string(raw.substr(i + 1, digits)), nullptr, 16)));
          i += digits;
          break;
        }
        default: out += escape;
      }
    }
    return out;
  }

  std::string_view text_;
  std::size_t at_;
};

TomlStatement scan_one_statement(std::string_view text, std::size_t begin) {
  TomlStatement statement;
  statement.begin = begin;
  TomlCursor cursor(text, begin);
  cursor.skip_blanks();
  const char first = cursor.peek();
  if (cursor.done() || first == '\n' || first == '\r') {
    statement.kind = TomlStatement::Kind::Blank;
  } else if (first == '#') {
    statement.kind = TomlStatement::Kind::Comment;
  } else if (first == '[') {
    const bool array = cursor.starts("[[");
    statement.kind = array ? TomlStatement::Kind::ArrayTable : TomlStatement::Kind::Table;
    TomlCursor inside(text, cursor.at() + (array ? 2 : 1));
    statement.key = inside.key_path();
  } else {
    statement.kind = TomlStatement::Kind::KeyValue;
    statement.key = cursor.key_path();
    cursor.skip_blanks();
    TomlCursor value(text, cursor.at() + 1);  // past "="
    value.skip_blanks();
    statement.value_begin = value.at();
    value.skip_value();
    statement.value_end = value.at();
    cursor = value;
  }
  cursor.skip_line_ending();
  statement.end = cursor.at();
  return statement;
}

}  // namespace

std::vector<TomlStatement> scan_toml_statements(std::string_view text) {
  std::vector<TomlStatement> statements;
  std::size_t at = 0;
  while (at < text.size()) {
    statements.push_back(scan_one_statement(text, at));
    at = statements.back().end;
  }
  return statements;
}

std::vector<TomlInlineMember> scan_toml_inline_table(std::string_view text, std::size_t open, std::size_t& close) {
  std::vector<TomlInlineMember> members;
  TomlCursor cursor(text, open + 1);
  while (true) {
    cursor.skip_blanks_lines_comments();
    if (cursor.done() || cursor.peek() == '}') break;
    if (cursor.peek() == ',') {
      cursor = TomlCursor(text, cursor.at() + 1);
      continue;
    }
    TomlInlineMember member;
    member.begin = cursor.at();
    member.key = cursor.key_path();
    cursor.skip_blanks();
    TomlCursor value(text, cursor.at() + 1);
    value.skip_blanks();
    member.value_begin = value.at();
    value.skip_value();
    member.value_end = value.at();
    members.push_back(std::move(member));
    cursor = value;
  }
  close = cursor.at();
  return members;
}

std::string toml_basic_string(std::string_view value) {
  std::string out = "\"";
  for (const char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string toml_key_text(std::string_view key) {
  bool bare = !key.empty();
  for (const char c : key) bare = bare && toml_bare_key_char(c);
  return bare ? std::string(key) : toml_basic_string(key);
}

}  // namespace velk::client
