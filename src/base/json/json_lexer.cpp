#include "base/json/json_lexer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/json/byte_chunks.hpp"
#include "base/text/utf8.hpp"

namespace velk::json {

namespace {

// Bytes that stop the plain run of a string: the quote, the backslash and
// the control bytes.
constexpr std::array<bool, 256> kStringStops = [] {
  std::array<bool, 256> stops{};
  for (int c = 0; c < 0x20; ++c) stops[static_cast<std::size_t>(c)] = true;
  stops['"'] = true;
  stops['\\'] = true;
  return stops;
}();

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The value of each hex digit, -1 for the other bytes.
constexpr std::array<signed char, 256> kHexValues = [] {
  std::array<signed char, 256> values{};
  values.fill(-1);
  for (int c = 0; c < 10; ++c) values[static_cast<std::size_t>('0' + c)] = static_cast<signed char>(c);
  for (int c = 0; c < 6; ++c) {
    values[static_cast<std::size_t>('a' + c)] = static_cast<signed char>(10 + c);
    values[static_cast<std::size_t>('A' + c)] = static_cast<signed char>(10 + c);
  }
  return values;
}();

int hex_value(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

}  // namespace

TextPosition Lexer::position_of(std::size_t offset) const {
  const std::string_view before = text_.substr(0, offset);
  const std::size_t last_newline = before.rfind('\n');
  const std::size_t start_of_line = last_newline == std::string_view::npos ? 0 : last_newline + 1;
  std::size_t line = 1;
  for (std::size_t i = 0; i < start_of_line; ++i) {
    if (before[i] == '\n') ++line;
  }
  return TextPosition{line, offset - start_of_line};
}

void Lexer::fail(std::string_view message) const { throw ReadError(std::string(message), position()); }

void Lexer::fail_at_peek(std::string_view message) const { throw ReadError(std::string(message), peek_position()); }

// ---------------------------------------------------------------- strings

// The decoded content of a string with escapes, written straight into the
// string that receives it: the bytes beyond its size are the room being
// written, given back when it is finished. The room grows by doubling, and
// doubling stops at what the rest of the input can decode to, plus the eight
// bytes a whole-chunk store may write.
class Lexer::DecodedText {
 public:
  DecodedText(std::string& text, std::size_t bound) : text_(text), bound_(bound + sizeof(std::uint64_t)) {
    text_.clear();
  }
  DecodedText(const DecodedText&) = delete;
  DecodedText& operator=(const DecodedText&) = delete;

  // The place of the next `count` bytes, with room for them.
  char* room(std::size_t count) {
    if (size_ + count > text_.size()) grow(size_ + count);
    return text_.data() + size_;
  }
  void advance(std::size_t count) { size_ += count; }
  // A writer that stores straight into the room: where its next byte goes
  // and where the room made so far ends.
  struct Cursor {
    char* next;
    char* end;
  };
  Cursor cursor() { return Cursor{text_.data() + size_, text_.data() + text_.size()}; }
  // The cursor with room for `count` bytes more, the bytes before `at.next`
  // kept as written.
  Cursor room_after(Cursor at, std::size_t count) {
    if (static_cast<std::size_t>(at.end - at.next) >= count) return at;
    written_to(at.next);
    room(count);
    return cursor();
  }
  void written_to(const char* end) { size_ = static_cast<std::size_t>(end - text_.data()); }
  void append(const char* bytes, std::size_t count) {
    std::memcpy(room(count), bytes, count);
    size_ += count;
  }
  void push_back(char byte) {
    *room(1) = byte;
    ++size_;
  }
  void finish() { text_.resize(size_); }

 private:
  // The room the string already has comes first: its own short buffer, or
  // a scratch string's capacity.
  void grow(std::size_t needed) {
    text_.resize(std::max({needed, std::min(2 * text_.size(), bound_), text_.capacity()}));
  }

  std::string& text_;
  std::size_t size_ = 0;
  std::size_t bound_;
};

bool Lexer::decode_string(std::string& decoded) {
  const std::size_t start = offset_;
  bool invalid_utf8 = false;
  // The closing quote, or the failure of the byte the content stops at.
  const auto end_string = [&](int stop) {
    if (stop == kEnd) fail(syntax::kEofWhileParsingString);
    ++offset_;
    if (stop != '"') fail(syntax::kControlCharacter);
    if (invalid_utf8) fail(syntax::kInvalidCodePoint);
  };
  int stop = read_plain_run<false>(nullptr, invalid_utf8);
  if (stop != '\\') {
    end_string(stop);
    return false;
  }
  // What the rest of the text holds bounds the decoded content.
  DecodedText text(decoded, text_.size() - start);
  text.append(text_.data() + start, offset_ - start);
  do {
    ++offset_;
    parse_escape(text);
    stop = read_plain_run<true>(&text, invalid_utf8);
  } while (stop == '\\');
  text.finish();
  end_string(stop);
  return true;
}

template <bool kCopy>
int Lexer::read_plain_run(DecodedText* decoded, bool& invalid_utf8) {
  const char* const bytes = text_.data();
  const std::size_t size = text_.size();
  std::size_t at = offset_;
  // Where copied bytes go.
  DecodedText::Cursor out{};
  if constexpr (kCopy) out = decoded->cursor();
  for (;;) {
    // Eight bytes at a time while eight remain: a chunk of plain ASCII at
    // once, else the plain ASCII before its first quote, backslash, control
    // byte or byte beyond ASCII. A copy stores the whole chunk and keeps
    // what belongs.
    while (at + 8 <= size) {
      const std::uint64_t chunk = load_eight(bytes + at);
      const std::uint64_t special = string_stops(chunk) | (chunk & kHighBitOfEachByte);
      if constexpr (kCopy) {
        out = decoded->room_after(out, sizeof chunk);
        std::memcpy(out.next, &chunk, sizeof chunk);
      }
      const std::size_t plain = special == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(special) / 8);
      if constexpr (kCopy) out.next += plain;
      at += plain;
      if (special != 0) break;
    }
    if (at == size) break;
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x80) {
      if (kStringStops[c]) break;
      // Plain ASCII within the last eight bytes.
      if constexpr (kCopy) {
        out = decoded->room_after(out, 1);
        *out.next++ = static_cast<char>(c);
      }
      ++at;
      continue;
    }
    const std::size_t length = velk::text::utf8_sequence_length(text_, at);
    // A byte that begins no UTF-8 sequence is taken alone; the string fails
    // at its end.
    const std::size_t taken = length == 0 ? 1 : length;
    invalid_utf8 = invalid_utf8 || length == 0;
    if constexpr (kCopy) {
      out = decoded->room_after(out, taken);
      for (std::size_t i = 0; i < taken; ++i) *out.next++ = bytes[at + i];
    }
    at += taken;
  }
  if constexpr (kCopy) decoded->written_to(out.next);
  offset_ = at;
  return at == size ? kEnd : static_cast<unsigned char>(bytes[at]);
}

void Lexer::parse_escape(DecodedText& decoded) {
  if (offset_ == text_.size()) fail(syntax::kEofWhileParsingString);
  const char c = text_[offset_++];
  switch (c) {
    case '"': decoded.push_back('"'); break;
    case '\\': decoded.push_back('\\'); break;
    case '/': decoded.push_back('/'); break;
    case 'b': decoded.push_back('\b'); break;
    case 'f': decoded.push_back('\f'); break;
    case 'n': decoded.push_back('\n'); break;
    case 'r': decoded.push_back('\r'); break;
    case 't': decoded.push_back('\t'); break;
    case 'u': parse_unicode_escape(decoded); break;
    default: fail(syntax::kInvalidEscape);
  }
}

unsigned Lexer::decode_hex_escape() {
  if (text_.size() - offset_ < 4) {
    offset_ = text_.size();
    fail(syntax::kEofWhileParsingString);
  }
  unsigned value = 0;
  bool valid = true;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_value(text_[offset_ + static_cast<std::size_t>(i)]);
    if (digit < 0) valid = false;
    value = (value << 4) | static_cast<unsigned>(digit & 0xF);
  }
  offset_ += 4;
  if (!valid) fail(syntax::kInvalidEscape);
  return value;
}

void Lexer::parse_unicode_escape(DecodedText& decoded) {
  const unsigned first = decode_hex_escape();
  if (first >= 0xDC00 && first <= 0xDFFF) fail(syntax::kLoneLeadingSurrogate);
  if (first < 0xD800 || first > 0xDBFF) {
    decoded.advance(velk::text::encode_utf8(first, decoded.room(4)));
    return;
  }
  // A leading surrogate must be followed by "\u" and a trailing surrogate.
  for (const char expected : {'\\', 'u'}) {
    if (offset_ == text_.size()) fail(syntax::kEofWhileParsingString);
    const char next = text_[offset_++];
    if (next != expected) fail(syntax::kUnexpectedEndOfHexEscape);
  }
  const unsigned second = decode_hex_escape();
  if (second < 0xDC00 || second > 0xDFFF) fail(syntax::kLoneLeadingSurrogate);
  decoded.advance(velk::text::encode_utf8(0x10000 + (((first - 0xD800) << 10) | (second - 0xDC00)), decoded.room(4)));
}

// ---------------------------------------------------------------- numbers

Number Lexer::parse_number(bool negative) {
  const std::size_t start = negative ? offset_ - 1 : offset_;
  if (offset_ == text_.size()) fail(syntax::kEofWhileParsingValue);
  const char lead = text_[offset_++];
  std::uint64_t significand = 0;
  bool too_long = false;  // the integer part does not fit 64 bits
  bool nonzero = false;
  if (lead == '0') {
    if (is_digit(peek())) fail_at_peek(syntax::kInvalidNumber);
  } else if (lead >= '1' && lead <= '9') {
    nonzero = true;
    significand = static_cast<std::uint64_t>(lead - '0');
    while (is_digit(peek())) {
      const auto digit = static_cast<std::uint64_t>(text_[offset_] - '0');
      if (!too_long && significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        too_long = true;
      }
      if (!too_long) significand = significand * 10 + digit;
      ++offset_;
    }
  } else {
    fail(syntax::kInvalidNumber);
  }

  bool is_float = too_long;
  if (peek() == '.') {
    is_float = true;
    ++offset_;
    const std::size_t fraction_start = offset_;
    while (is_digit(peek())) {
      nonzero = nonzero || text_[offset_] != '0';
      ++offset_;
    }
    if (offset_ == fraction_start) {
      fail_at_peek(offset_ < text_.size() ? syntax::kInvalidNumber : syntax::kEofWhileParsingValue);
    }
  }
  bool exponent_overflow = false;
  if (peek() == 'e' || peek() == 'E') {
    is_float = true;
    ++offset_;
    bool negative_exponent = false;
    if (peek() == '+' || peek() == '-') negative_exponent = text_[offset_++] == '-';
    if (offset_ == text_.size()) fail(syntax::kEofWhileParsingValue);
    if (!is_digit(text_[offset_++])) fail(syntax::kInvalidNumber);
    std::int32_t exponent = text_[offset_ - 1] - '0';
    while (is_digit(peek())) {
      const int digit = text_[offset_++] - '0';
      if (!exponent_overflow && exponent > (std::numeric_limits<std::int32_t>::max() - digit) / 10) {
        if (nonzero && !negative_exponent) fail(syntax::kNumberOutOfRange);
        exponent_overflow = true;
      }
      if (!exponent_overflow) exponent = exponent * 10 + digit;
    }
  }

  Number number;
  if (!is_float) {
    if (!negative) {
      number.kind = NumberKind::kUnsigned;
      number.unsigned_value = significand;
      return number;
    }
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
    if (significand != 0 && significand <= kMinMagnitude) {
      number.kind = NumberKind::kSigned;
      number.signed_value = significand == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                         : -static_cast<std::int64_t>(significand);
      return number;
    }
    // "-0" is held as the float -0.0.
  }
  number.kind = NumberKind::kFloat;
  number.float_value = float_from_text(start, negative, exponent_overflow);
  return number;
}

double Lexer::float_from_text(std::size_t start, bool negative, bool exponent_overflow) {
  const double zero = negative ? -0.0 : 0.0;
  // A zero significand, or an exponent too negative to hold: zero.
  if (exponent_overflow) return zero;
  const char* first = text_.data() + start;
  const char* last = text_.data() + offset_;
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ec == std::errc()) return value;
  // Out of range: decide between overflow and underflow by the decimal
  // exponent of the first significant digit.
  const std::string_view number(first, static_cast<std::size_t>(last - first));
  const std::size_t exponent_at = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, exponent_at);
  long long exponent = 0;
  if (exponent_at != std::string_view::npos) {
    std::string_view digits = number.substr(exponent_at + 1);
    const bool minus = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (minus) exponent = -exponent;
  }
  const std::size_t point = mantissa.find('.');
  const std::size_t first_significant = mantissa.find_first_of("123456789");
  const std::size_t integer_end = point == std::string_view::npos ? mantissa.size() : point;
  const long long leading = first_significant < integer_end
                                ? static_cast<long long>(integer_end - first_significant) - 1
                                : -static_cast<long long>(first_significant - integer_end);
  if (leading + exponent >= 0) fail(syntax::kNumberOutOfRange);
  return zero;
}

// ---------------------------------------------------------------- literals

void Lexer::parse_ident(std::string_view rest) {
  for (const char expected : rest) {
    if (offset_ == text_.size()) fail(syntax::kEofWhileParsingValue);
    if (text_[offset_++] != expected) fail(syntax::kExpectedIdent);
  }
}

// ---------------------------------------------------------------- containers

bool Lexer::next_element(bool first) {
  int c = skip_whitespace();
  if (c == ']') return false;
  if (c == ',' && !first) {
    ++offset_;
    c = skip_whitespace();
    if (c == ']') fail_at_peek(syntax::kTrailingComma);
    if (c == kEnd) fail_at_peek(syntax::kEofWhileParsingValue);
    return true;
  }
  if (c == kEnd) fail_at_peek(syntax::kEofWhileParsingList);
  if (!first) fail_at_peek(syntax::kExpectedListCommaOrEnd);
  return true;
}

bool Lexer::next_key(bool first) {
  int c = skip_whitespace();
  if (c == '}') return false;
  if (c == ',' && !first) {
    ++offset_;
    c = skip_whitespace();
    if (c == '}') fail_at_peek(syntax::kTrailingComma);
    if (c == kEnd) fail_at_peek(syntax::kEofWhileParsingValue);
  } else if (c == kEnd) {
    fail_at_peek(syntax::kEofWhileParsingObject);
  } else if (!first) {
    fail_at_peek(syntax::kExpectedObjectCommaOrEnd);
  }
  if (c != '"') fail_at_peek(syntax::kKeyMustBeString);
  ++offset_;
  return true;
}

void Lexer::parse_colon() {
  const int c = skip_whitespace();
  if (c == ':') {
    ++offset_;
    return;
  }
  fail_at_peek(c == kEnd ? syntax::kEofWhileParsingObject : syntax::kExpectedColon);
}

void Lexer::end_array() {
  const int c = skip_whitespace();
  if (c == ']') {
    ++offset_;
    return;
  }
  if (c == ',') {
    ++offset_;
    fail_at_peek(skip_whitespace() == ']' ? syntax::kTrailingComma : syntax::kTrailingCharacters);
  }
  fail_at_peek(c == kEnd ? syntax::kEofWhileParsingList : syntax::kTrailingCharacters);
}

void Lexer::end_object() {
  const int c = skip_whitespace();
  if (c == '}') {
    ++offset_;
    return;
  }
  if (c == ',') fail_at_peek(syntax::kTrailingComma);
  fail_at_peek(c == kEnd ? syntax::kEofWhileParsingObject : syntax::kTrailingCharacters);
}

void Lexer::end_document() {
  if (skip_whitespace() != kEnd) fail_at_peek(syntax::kTrailingCharacters);
}

// ---------------------------------------------------------------- skipping

void Lexer::skip_string() {
  for (;;) {
    bool stopped = false;
    while (!stopped && offset_ + 8 <= text_.size()) {
      const std::uint64_t stops = string_stops(load_eight(text_.data() + offset_));
      offset_ += stops == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stops) / 8);
      stopped = stops != 0;
    }
    while (!stopped && offset_ < text_.size() && !kStringStops[static_cast<unsigned char>(text_[offset_])]) {
      ++offset_;
    }
    if (offset_ == text_.size()) fail(syntax::kEofWhileParsingString);
    const char c = text_[offset_];
    if (c == '"') {
      ++offset_;
      return;
    }
    if (c != '\\') fail(syntax::kControlCharacter);
    ++offset_;
    skip_escape();
  }
}

void Lexer::skip_escape() {
  if (offset_ == text_.size()) fail(syntax::kEofWhileParsingString);
  switch (text_[offset_++]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't': return;
    case 'u': decode_hex_escape(); return;
    default: fail(syntax::kInvalidEscape);
  }
}

void Lexer::skip_number() {
  const int lead = peek();
  if (lead != kEnd) ++offset_;
  if (lead == '0') {
    if (is_digit(peek())) fail_at_peek(syntax::kInvalidNumber);
  } else if (lead >= '1' && lead <= '9') {
    while (is_digit(peek())) ++offset_;
  } else {
    fail(syntax::kInvalidNumber);
  }
  skip_number_after_integer();
}

void Lexer::skip_number_after_integer() {
  if (peek() == '.') {
    ++offset_;
    if (!is_digit(peek())) fail_at_peek(syntax::kInvalidNumber);
    while (is_digit(peek())) ++offset_;
  }
  if (peek() == 'e' || peek() == 'E') {
    ++offset_;
    if (peek() == '+' || peek() == '-') ++offset_;
    const int first_digit = peek();
    if (first_digit != kEnd) ++offset_;
    if (!is_digit(first_digit)) fail(syntax::kInvalidNumber);
    while (is_digit(peek())) ++offset_;
  }
}

void Lexer::skip_value() {
  // The open containers, innermost last, as their opening bytes.
  std::string open;
  for (;;) {
    // A value.
    const int c = skip_whitespace();
    bool opened = false;
    switch (c) {
      case kEnd: fail_at_peek(syntax::kEofWhileParsingValue);
      case 'n':
        ++offset_;
        parse_ident("ull");
        break;
      case 't':
        ++offset_;
        parse_ident("rue");
        break;
      case 'f':
        ++offset_;
        parse_ident("alse");
        break;
      case '-':
        ++offset_;
        skip_number();
        break;
      case '"':
        ++offset_;
        skip_string();
        break;
      case '[':
      case '{':
        enter_container();
        ++offset_;
        open.push_back(static_cast<char>(c));
        opened = true;
        break;
      default:
        if (!is_digit(c)) fail_at_peek(syntax::kExpectedValue);
        skip_number();
    }
    if (open.empty()) return;

    // What follows it: closing brackets, then a comma or the end.
    bool accept_comma = !opened;
    for (;;) {
      const char frame = open.back();
      const int next = skip_whitespace();
      if (next == ',' && accept_comma) {
        ++offset_;
        break;
      }
      if ((next == ']' && frame == '[') || (next == '}' && frame == '{')) {
        ++offset_;
        leave_container();
        open.pop_back();
        if (open.empty()) return;
        accept_comma = true;
        continue;
      }
      if (next == kEnd) {
        fail_at_peek(frame == '[' ? syntax::kEofWhileParsingList : syntax::kEofWhileParsingObject);
      }
      if (accept_comma) {
        fail_at_peek(frame == '[' ? syntax::kExpectedListCommaOrEnd : syntax::kExpectedObjectCommaOrEnd);
      }
      break;
    }

    // Inside an object a key and a colon come before the value.
    if (open.back() == '{') {
      const int quote = skip_whitespace();
      if (quote == kEnd) fail_at_peek(syntax::kEofWhileParsingValue);
      if (quote != '"') fail_at_peek(syntax::kKeyMustBeString);
      ++offset_;
      skip_string();
      const int colon = skip_whitespace();
      if (colon == kEnd) fail_at_peek(syntax::kEofWhileParsingObject);
      if (colon != ':') fail_at_peek(syntax::kExpectedColon);
      ++offset_;
    }
  }
}

}  // namespace velk::json
