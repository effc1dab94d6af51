#include "zorv/jsonpath/i_regexp.hpp"

#include <string>

namespace velk::zorv::jsonpath {

namespace {

// The characters an I-Regexp may escape with a backslash, besides the
// category escapes \p and \P.
constexpr std::string_view kSingleEscapes = "\\|.-^?*+{}()[]nrt";

}  // namespace

std::shared_ptr<const RE2> compile_i_regexp(std::string_view pattern) {
  std::string translated;
  translated.reserve(pattern.size() + 8);
  bool in_class = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return nullptr;
      const char escaped = pattern[i + 1];
      if (kSingleEscapes.find(escaped) == std::string_view::npos && escaped != 'p' && escaped != 'P') return nullptr;
      translated += c;
      translated += escaped;
      ++i;
      continue;
    }
    if (in_class) {
      if (c == '[') return nullptr;
      if (c == ']') in_class = false;
      translated += c;
      continue;
    }
    switch (c) {
      case '[':
        in_class = true;
        translated += c;
        break;
      case '.': translated += "[^\\n\\r]"; break;
      case '^':
      case '$':
        translated += '\\';
        translated += c;
        break;
      case '(':
        if (i + 1 < pattern.size() && pattern[i + 1] == '?') return nullptr;
        translated += "(?:";
        break;
      default: translated += c; break;
    }
  }
  if (in_class) return nullptr;
  RE2::Options options;
  options.set_log_errors(false);
  options.set_dot_nl(false);
  auto compiled = std::make_shared<const RE2>(translated, options);
  if (!compiled->ok()) return nullptr;
  return compiled;
}

}  // namespace velk::zorv::jsonpath
