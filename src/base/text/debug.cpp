#include "base/text/debug.hpp"

#include <unictype.h>

#include <cstdint>

#include "base/text/utf8.hpp"

namespace velk::text {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The general categories whose characters are not printable: controls,
// format characters, surrogates, private use, unassigned code points, and
// the line, paragraph and space separators (the ASCII space excepted).
constexpr std::uint32_t kNotPrintable = UC_CATEGORY_MASK_Cc | UC_CATEGORY_MASK_Cf | UC_CATEGORY_MASK_Cs |
                                        UC_CATEGORY_MASK_Co | UC_CATEGORY_MASK_Cn | UC_CATEGORY_MASK_Zl |
                                        UC_CATEGORY_MASK_Zp | UC_CATEGORY_MASK_Zs;

// Whether the debug form writes `c` as \u{hex}: a character that is not
// printable, or one that extends the grapheme before it (a combining mark,
// a zero-width joiner) and so would vanish into its neighbour.
bool is_written_as_code_point(char32_t c) {
  if (c < 0x80) return c < 0x20 || c == 0x7F;
  if (c > 0x10FFFF) return true;
  const auto u = static_cast<ucs4_t>(c);
  return uc_is_property_grapheme_extend(u) || uc_is_general_category_withtable(u, kNotPrintable);
}

void append_escaped(std::string& out, char32_t c, char quote) {
  switch (c) {
    case U'\\': out += "\\\\"; return;
    case U'\t': out += "\\t"; return;
    case U'\r': out += "\\r"; return;
    case U'\n': out += "\\n"; return;
    case U'\0': out += "\\0"; return;
    default: break;
  }
  if (c == static_cast<char32_t>(quote)) {
    out.push_back('\\');
    out.push_back(quote);
  } else if (is_written_as_code_point(c)) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (char32_t v = c; v != 0 || hex.empty(); v >>= 4) hex.insert(hex.begin(), kDigits[v & 0xF]);
    out += "\\u{" + hex + "}";
  } else {
    append_utf8(out, c);
  }
}

// Indents every line after the first by four spaces.
std::string indent_continuation_lines(std::string_view part) {
  std::string out;
  for (const char c : part) {
    out.push_back(c);
    if (c == '\n') out += "    ";
  }
  return out;
}

// opening, the parts one a line (pretty) or joined by ", ", closing.
std::string debug_sequence(std::string_view opening, const std::vector<std::string>& parts, std::string_view closing,
                           DebugStyle style, std::string_view compact_padding = "") {
  std::string out(opening);
  if (style == DebugStyle::kPretty) {
    out.push_back('\n');
    for (const std::string& part : parts) {
      out += "    " + indent_continuation_lines(part) + ",\n";
    }
  } else {
    out += compact_padding;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += ", ";
      out += parts[i];
    }
    out += compact_padding;
  }
  out += closing;
  return out;
}

}  // namespace

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t offset = 0; offset < text.size();) {
    const auto decoded = decode_utf8_at(text, offset);
    append_escaped(out, decoded ? decoded->code_point : kReplacementCharacter, '"');
    offset += decoded ? decoded->length : 1;
  }
  out.push_back('"');
  return out;
}

std::string debug_char(char32_t character) {
  std::string out = "'";
  append_escaped(out, character, '\'');
  out.push_back('\'');
  return out;
}

std::string debug_optional(const std::optional<std::string>& part_debug, DebugStyle style) {
  if (!part_debug) return "None";
  return debug_tuple("Some", {*part_debug}, style);
}

std::string debug_tuple(std::string_view name, const std::vector<std::string>& parts_debug, DebugStyle style) {
  if (parts_debug.empty()) return std::string(name);
  return debug_sequence(std::string(name) + "(", parts_debug, ")", style);
}

std::string debug_list(const std::vector<std::string>& parts_debug, DebugStyle style) {
  if (parts_debug.empty()) return "[]";
  return debug_sequence("[", parts_debug, "]", style);
}

std::string debug_record(std::string_view name, const std::vector<std::pair<std::string, std::string>>& fields_debug,
                         DebugStyle style) {
  if (fields_debug.empty()) return std::string(name);
  std::vector<std::string> parts;
  parts.reserve(fields_debug.size());
  for (const auto& [field, value] : fields_debug) parts.push_back(field + ": " + value);
  return debug_sequence(std::string(name) + " {", parts, "}", style, " ");
}

}  // namespace velk::text
