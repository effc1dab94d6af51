#include "spec/filter/filter_lexer.hpp"

#include <charconv>
#include <limits>
#include <optional>
#include <utility>

#include "base/json/float_text.hpp"
#include "base/text/utf8.hpp"
#include "spec/filter/filter_errors.hpp"
#include "spec/filter/filter_text.hpp"

namespace velk::spec {

std::string filter_token_text(const FilterToken& token) {
  switch (token.kind) {
    case FilterTokenKind::LeftParen: return "(";
    case FilterTokenKind::RightParen: return ")";
    case FilterTokenKind::LeftBracket: return "[";
    case FilterTokenKind::RightBracket: return "]";
    case FilterTokenKind::Comma: return ",";
    case FilterTokenKind::Dot: return ".";
    case FilterTokenKind::Equals: return "=";
    case FilterTokenKind::NotEquals: return "!=";
    case FilterTokenKind::Greater: return ">";
    case FilterTokenKind::GreaterOrEqual: return ">=";
    case FilterTokenKind::Less: return "<";
    case FilterTokenKind::LessOrEqual: return "<=";
    case FilterTokenKind::Matches: return "=~";
    case FilterTokenKind::NotMatches: return "!~";
    case FilterTokenKind::And: return "and";
    case FilterTokenKind::Or: return "or";
    case FilterTokenKind::Not: return "not";
    case FilterTokenKind::In: return "in";
    case FilterTokenKind::Exists: return "exists";
    case FilterTokenKind::Identifier: return token.text;
    case FilterTokenKind::String: return quote_filter_string(token.text);
    case FilterTokenKind::Integer: return std::to_string(token.integer);
    case FilterTokenKind::Float: return json::f64_message_text(token.number);
    case FilterTokenKind::Duration: return std::to_string(token.integer) + "ns";
    case FilterTokenKind::Boolean: return token.boolean ? "true" : "false";
  }
  return {};
}

namespace {

constexpr std::string_view kEof = "<eof>";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool is_filter_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

bool equals_ignoring_ascii_case(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

struct DurationUnit {
  std::string_view name;
  std::int64_t nanos;
};
constexpr DurationUnit kDurationUnits[] = {
    {"ns", 1}, {"us", 1'000}, {"ms", 1'000'000}, {"s", 1'000'000'000}, {"m", 60'000'000'000}, {"h", 3'600'000'000'000},
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  std::vector<FilterToken> run() {
    while (true) {
      while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
      if (pos_ >= text_.size()) return std::move(tokens_);
      lex_one();
    }
  }

 private:
  bool has(std::size_t index) const { return index < text_.size(); }

  void push(FilterTokenKind kind, std::size_t offset, std::size_t length) {
    FilterToken token;
    token.kind = kind;
    token.offset = offset;
    tokens_.push_back(std::move(token));
    pos_ = offset + length;
  }

  [[noreturn]] void unexpected_byte(std::size_t offset) const {
    throw filter_syntax_error("unexpected byte at offset " + std::to_string(offset), offset, "token",
                              byte_as_character(static_cast<std::uint8_t>(text_[offset])));
  }

  void lex_one() {
    const std::size_t start = pos_;
    const char c = text_[start];
    switch (c) {
      case '(': return push(FilterTokenKind::LeftParen, start, 1);
      case ')': return push(FilterTokenKind::RightParen, start, 1);
      case '[': return push(FilterTokenKind::LeftBracket, start, 1);
      case ']': return push(FilterTokenKind::RightBracket, start, 1);
      case ',': return push(FilterTokenKind::Comma, start, 1);
      case '.': return push(FilterTokenKind::Dot, start, 1);
      case '=':
        if (has(start + 1) && text_[start + 1] == '~') return push(FilterTokenKind::Matches, start, 2);
        return push(FilterTokenKind::Equals, start, 1);
      case '!':
        if (has(start + 1) && text_[start + 1] == '=') return push(FilterTokenKind::NotEquals, start, 2);
        if (has(start + 1) && text_[start + 1] == '~') return push(FilterTokenKind::NotMatches, start, 2);
        unexpected_byte(start);
      case '<':
        if (has(start + 1) && text_[start + 1] == '=') return push(FilterTokenKind::LessOrEqual, start, 2);
        return push(FilterTokenKind::Less, start, 1);
      case '>':
        if (has(start + 1) && text_[start + 1] == '=') return push(FilterTokenKind::GreaterOrEqual, start, 2);
        return push(FilterTokenKind::Greater, start, 1);
      case '"': return lex_string();
      default: break;
    }
    if (is_word_start(c)) return lex_word();
    if (is_digit(c)) return lex_number();
    if (c == '-') {
      if (has(start + 1) && is_digit(text_[start + 1])) return lex_number();
      throw filter_syntax_error("expected digit after '-'", start, "digit", "-");
    }
    unexpected_byte(start);
  }

  void lex_string() {
    const std::size_t open = pos_;
    std::string decoded;
    std::size_t i = open + 1;
    while (true) {
      if (!has(i)) throw filter_syntax_error("unterminated string literal", open, "\"", kEof);
      const char c = text_[i];
      if (c == '"') break;
      if (c != '\\') {
        decoded += c;
        ++i;
        continue;
      }
      if (!has(i + 1)) throw filter_syntax_error("unterminated escape sequence", i + 1, "escape", kEof);
      const char escaped = text_[i + 1];
      switch (escaped) {
        case '"': decoded += '"'; break;
        case '\\': decoded += '\\'; break;
        case 'n': decoded += '\n'; break;
        case 'r': decoded += '\r'; break;
        case 't': decoded += '\t'; break;
        default:
          throw filter_syntax_error("unsupported escape sequence", i + 1, "\" \\ n t r",
                                    byte_as_character(static_cast<std::uint8_t>(escaped)));
      }
      i += 2;
    }
    FilterToken token;
    token.kind = FilterTokenKind::String;
    token.offset = open;
    token.text = std::move(decoded);
    tokens_.push_back(std::move(token));
    pos_ = i + 1;
  }

  void lex_word() {
    const std::size_t start = pos_;
    std::size_t end = start + 1;
    while (has(end) && is_word_continue(text_[end])) ++end;
    const std::string_view word = text_.substr(start, end - start);
    static constexpr std::pair<std::string_view, FilterTokenKind> kKeywords[] = {
        {"and", FilterTokenKind::And}, {"or", FilterTokenKind::Or},         {"not", FilterTokenKind::Not},
        {"in", FilterTokenKind::In},   {"exists", FilterTokenKind::Exists},
    };
    for (const auto& [keyword, kind] : kKeywords) {
      if (equals_ignoring_ascii_case(word, keyword)) return push(kind, start, end - start);
    }
    FilterToken token;
    token.offset = start;
    if (equals_ignoring_ascii_case(word, "true") || equals_ignoring_ascii_case(word, "false")) {
      token.kind = FilterTokenKind::Boolean;
      token.boolean = equals_ignoring_ascii_case(word, "true");
    } else {
      token.kind = FilterTokenKind::Identifier;
      token.text = std::string(word);
    }
    tokens_.push_back(std::move(token));
    pos_ = end;
  }

  // From `start` up to the next white-space character or the end.
  std::string text_until_white_space(std::size_t start) const {
    std::size_t i = start;
    while (has(i)) {
      const auto decoded = text::decode_utf8_at(text_, i);
      if (decoded && is_filter_white_space(decoded->code_point)) break;
      i += decoded ? decoded->length : 1;
    }
    return std::string(text_.substr(start, i - start));
  }

  std::optional<std::int64_t> parse_integer(std::string_view digits) const {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
  }

  // A float literal: digits "." digits after an optional "-". Read without
  // the process locale; a value beyond the double range is an infinity of
  // its sign and one too small for a double is a zero of its sign.
  static double parse_float(std::string_view literal) {
    double value = 0.0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (result.ec != std::errc::result_out_of_range) return value;
    const bool negative = literal.front() == '-';
    const std::size_t digits = negative ? 1 : 0;
    const std::string_view integer_part = literal.substr(digits, literal.find('.') - digits);
    const bool overflow = integer_part.find_first_not_of('0') != std::string_view::npos;
    const double magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
  }

  void lex_number() {
    const std::size_t start = pos_;
    std::size_t end = start + (text_[start] == '-' ? 1 : 0);
    while (has(end) && is_digit(text_[end])) ++end;
    bool is_float = false;
    if (has(end + 1) && text_[end] == '.' && is_digit(text_[end + 1])) {
      is_float = true;
      end += 1;
      while (has(end) && is_digit(text_[end])) ++end;
    }
    const std::string_view number = text_.substr(start, end - start);

    if (!is_float && has(end) && text_[end] == '-') {
      throw filter_syntax_error("timestamps must be quoted", start, "quoted timestamp", text_until_white_space(start));
    }
    if (has(end) && is_ascii_letter(text_[end])) return lex_duration(start, end, is_float);

    FilterToken token;
    token.offset = start;
    if (is_float) {
      token.kind = FilterTokenKind::Float;
      token.number = parse_float(number);
    } else {
      const auto value = parse_integer(number);
      if (!value) throw filter_syntax_error("invalid integer", start, "integer", number);
      token.kind = FilterTokenKind::Integer;
      token.integer = *value;
    }
    tokens_.push_back(std::move(token));
    pos_ = end;
  }

  void lex_duration(std::size_t start, std::size_t unit_start, bool is_float) {
    std::size_t end = unit_start;
    while (has(end) && is_ascii_letter(text_[end])) ++end;
    const std::string_view whole = text_.substr(start, end - start);
    const std::string_view magnitude_text = text_.substr(start, unit_start - start);
    const std::string_view unit = text_.substr(unit_start, end - unit_start);

    if (is_float) {
      throw filter_syntax_error("duration requires an integer magnitude", start, "integer duration", whole);
    }
    const auto magnitude = parse_integer(magnitude_text);
    if (!magnitude) throw filter_syntax_error("invalid integer", start, "integer", magnitude_text);
    if (*magnitude < 0) throw filter_syntax_error("duration cannot be negative", start, "positive duration", whole);
    std::optional<std::int64_t> unit_nanos;
    for (const auto& known : kDurationUnits) {
      if (known.name == unit) unit_nanos = known.nanos;
    }
    if (!unit_nanos) throw filter_syntax_error("unknown duration unit", unit_start, "duration unit", unit);
    if (*magnitude > std::numeric_limits<std::int64_t>::max() / *unit_nanos) {
      throw filter_syntax_error("duration overflow", start, "duration within i64 nanos", whole);
    }
    FilterToken token;
    token.kind = FilterTokenKind::Duration;
    token.offset = start;
    token.integer = *magnitude * *unit_nanos;
    tokens_.push_back(std::move(token));
    pos_ = end;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<FilterToken> tokens_;
};

}  // namespace

std::vector<FilterToken> lex_filter_query(std::string_view text) { return Lexer(text).run(); }

}  // namespace velk::spec
