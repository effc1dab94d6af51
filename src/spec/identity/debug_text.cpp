#include "spec/identity/debug_text.hpp"

#include <cstdio>

#include "base/text/utf8.hpp"

namespace velk::spec {

namespace {

bool is_control(char32_t code) noexcept {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Appends `code` with the escapes shared by quoted texts and characters;
// `quote` is the character that must be escaped as well.
void append_escaped(std::string& out, char32_t code, char quote) {
  switch (code) {
    case U'\\': out += "\\\\"; return;
    case U'\t': out += "\\t"; return;
    case U'\r': out += "\\r"; return;
    case U'\n': out += "\\n"; return;
    case U'\0': out += "\\0"; return;
    default: break;
  }
  if (code == static_cast<char32_t>(quote)) {
    out.push_back('\\');
    out.push_back(quote);
  } else if (is_control(code)) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(code));
    out += buffer;
  } else {
    velk::text::append_utf8(out, code);
  }
}

}  // namespace

std::string quoted_debug(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const auto ch = velk::text::decode_utf8_at(text, pos);
    append_escaped(out, ch ? ch->code_point : U'\uFFFD', '"');
    pos += ch ? ch->length : 1;
  }
  out.push_back('"');
  return out;
}

std::string quoted_char_debug(char32_t code) {
  std::string out = "'";
  append_escaped(out, code, '\'');
  out.push_back('\'');
  return out;
}

std::string indent_lines(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (line_start && c != '\n') out += "    ";
    out.push_back(c);
    line_start = c == '\n';
  }
  return out;
}

std::string tuple_debug(std::string_view name, std::string_view inner, bool pretty) {
  std::string out(name);
  if (pretty) {
    out += "(\n";
    out += indent_lines(std::string(inner) + ",");
    out += "\n)";
  } else {
    out += "(";
    out += inner;
    out += ")";
  }
  return out;
}

}  // namespace velk::spec
