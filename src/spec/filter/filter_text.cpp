#include "spec/filter/filter_text.hpp"

#include "base/text/utf8.hpp"

namespace velk::spec {

std::string escape_filter_string(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string quote_filter_string(std::string_view text) { return "\"" + escape_filter_string(text) + "\""; }

std::string byte_as_character(std::uint8_t byte) {
  std::string out;
  text::append_utf8(out, static_cast<char32_t>(byte));
  return out;
}

namespace {
bool is_word_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool is_word_start(char c) { return is_word_letter(c) || c == '_'; }

bool is_word_continue(char c) {
  return is_word_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/';
}

bool looks_like_word(std::string_view text) {
  if (text.empty() || !is_word_start(text.front())) return false;
  for (char c : text.substr(1)) {
    if (!is_word_continue(c)) return false;
  }
  return true;
}

}  // namespace velk::spec
