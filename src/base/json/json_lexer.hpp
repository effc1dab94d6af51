#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "base/json/byte_chunks.hpp"

namespace velk::json {

// The kind a JSON number is held as once read.
enum class NumberKind {
  kUnsigned,  // a non-negative integer that fits 64 bits
  kSigned,    // a negative integer that fits 64 bits
  kFloat,     // a number with a fraction or an exponent, "-0", or an integer too
              // large for 64 bits
};

struct Number {
  NumberKind kind = NumberKind::kUnsigned;
  std::uint64_t unsigned_value = 0;  // set for kUnsigned
  std::int64_t signed_value = 0;     // set for kSigned
  double float_value = 0.0;          // set for kFloat
};

// Syntax error messages of the JSON text readers.
namespace syntax {
inline constexpr std::string_view kEofWhileParsingValue = "EOF while parsing a value";
inline constexpr std::string_view kEofWhileParsingString = "EOF while parsing a string";
inline constexpr std::string_view kEofWhileParsingList = "EOF while parsing a list";
inline constexpr std::string_view kEofWhileParsingObject = "EOF while parsing an object";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";
inline constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kUnexpectedEndOfHexEscape = "unexpected end of hex escape";
inline constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
inline constexpr std::string_view kRecursionLimitExceeded = "recursion limit exceeded";
}  // namespace syntax

// A byte-level pull scanner over JSON text, the one front end of every JSON
// text reader (the value reader and the typed record reader).
//
// Positions. The scanner holds an offset: the number of bytes consumed. Two
// positions are derived from it, and every error names which one it uses:
//   - position():      line and column of the last consumed byte (the column
//                      is the number of bytes consumed on the current line;
//                      just after a consumed line feed it is line+1, column 0);
//   - peek_position(): the same for one byte further, i.e. the column of the
//                      byte that peek() shows (at the end of the text it stays
//                      at the end).
// fail() throws at position(), fail_at_peek() at peek_position(); both throw
// velk::ReadError with the message and the position.
//
// The text is taken as bytes: outside strings any byte that is not JSON is an
// unexpected byte; the content of a string must be valid UTF-8.
class Lexer {
 public:
  static constexpr int kEnd = -1;
  // Containers that may be open at once: opening one more fails.
  static constexpr int kMaxDepth = 128;

  // `max_depth`: the containers that may be open at once, kMaxDepth unless
  // a reader allows more.
  explicit Lexer(std::string_view text, int max_depth = kMaxDepth) : text_(text), remaining_depth_(max_depth) {}

  // --- bytes ---------------------------------------------------------------

  // The next byte (0..255) without consuming it, or kEnd.
  int peek() const { return offset_ < text_.size() ? static_cast<unsigned char>(text_[offset_]) : kEnd; }
  // Consumes the byte peek() shows; the caller has seen that it exists.
  void consume() { ++offset_; }
  // Consumes spaces, tabs, line feeds and carriage returns, then peeks.
  int skip_whitespace() {
    while (offset_ < text_.size()) {
      const char c = text_[offset_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
        return static_cast<unsigned char>(c);
      }
      ++offset_;
    }
    return kEnd;
  }
  std::size_t offset() const { return offset_; }
  std::string_view text() const { return text_; }

  // Where the lexer stands and how deep it is, to come back to: a reader
  // may look ahead and then read from the same place again.
  struct Checkpoint {
    std::size_t offset = 0;
    int remaining_depth = 0;
  };
  Checkpoint checkpoint() const { return Checkpoint{offset_, remaining_depth_}; }
  void rewind(Checkpoint checkpoint) {
    offset_ = checkpoint.offset;
    remaining_depth_ = checkpoint.remaining_depth;
  }

  // --- positions and errors ------------------------------------------------

  TextPosition position() const { return position_of(offset_); }
  TextPosition peek_position() const { return position_of(offset_ < text_.size() ? offset_ + 1 : text_.size()); }
  TextPosition position_of(std::size_t offset) const;
  [[noreturn]] void fail(std::string_view message) const;          // at position()
  [[noreturn]] void fail_at_peek(std::string_view message) const;  // at peek_position()

  // --- scalars -------------------------------------------------------------

  // Reads a string whose opening quote is consumed, through its closing
  // quote, and returns the decoded text. The view points into the input or
  // into a scratch buffer and stays valid until the next parse_string().
  // Errors: end of text "EOF while parsing a string" at position(); a byte
  // below 0x20 the control-character message at the column of that byte; a
  // bad escape letter or a non-hex digit "invalid escape" just after the
  // escape (after all four digits of a \u escape); a trailing surrogate
  // first, or a leading one followed by a \u escape that is not a trailing
  // surrogate, "lone leading surrogate in hex escape" after its digits; a
  // leading surrogate not followed by "\u", "unexpected end of hex escape"
  // after the byte that is not "\" or "u"; content that is not UTF-8,
  // "invalid unicode code point" after the closing quote (any other fault of
  // the string is reported first).
  std::string_view parse_string() {
    if (const auto plain = short_plain_string()) return *plain;
    const std::size_t start = offset_;
    if (decode_string(scratch_)) return scratch_;
    return text_.substr(start, offset_ - 1 - start);
  }

  // Reads a string as parse_string() does into `out`, replacing what it
  // held: a string with escapes is decoded straight into it.
  void parse_string_into(std::string& out) {
    if (const auto plain = short_plain_string()) {
      out.assign(*plain);
      return;
    }
    const std::size_t start = offset_;
    if (!decode_string(out)) out.assign(text_.data() + start, offset_ - 1 - start);
  }

  // Reads a number. `negative`: the "-" is already consumed. The first byte
  // is a digit (or, after "-", any byte). Errors at position(): end of text
  // after "-" or inside an exponent "EOF while parsing a value"; a byte that
  // cannot continue a number where a digit is needed "invalid number"
  // (consumed); a finite value beyond the double range "number out of range"
  // after the number. At peek_position(): a digit after a leading zero
  // "invalid number"; no digit after "." "invalid number", or at the end
  // "EOF while parsing a value". Exponents too large to hold are out of
  // range at the digit where they overflow (a zero significand or a
  // negative exponent gives zero instead).
  Number parse_number(bool negative);

  // Consumes the rest of a literal whose first byte is consumed (`rest` is
  // "ull", "rue" or "alse"). Errors at position(): end of text "EOF while
  // parsing a value"; a different byte "expected ident" (consumed).
  void parse_ident(std::string_view rest);

  // Skips one whole value after whitespace, checking its syntax without
  // building it. It differs from reading the value: numbers are checked for
  // syntax only (no range), "\u" escapes only for four hex digits, a string
  // with a control byte fails at the column before that byte, a missing
  // digit in a number (also at the end of the text) is "invalid number",
  // a comma before "]" gives "expected value" and before "}" "key must be a
  // string". Its containers count toward the same nesting limit as those
  // read, from the depth where the value stands (no recursion is used).
  void skip_value();

  // --- containers ------------------------------------------------------------

  // Called before consuming "[" or "{": counts one level of nesting and
  // fails with "recursion limit exceeded" at peek_position() on the
  // kMaxDepth-th open container. Pair with leave_container().
  void enter_container() {
    if (--remaining_depth_ == 0) fail_at_peek(syntax::kRecursionLimitExceeded);
  }
  void leave_container() { ++remaining_depth_; }

  // Inside an array: false when "]" is next (not consumed); true when an
  // element follows (the comma before it consumed, whitespace skipped).
  // `first` is true before the first element. Errors at peek_position():
  // end "EOF while parsing a list" (or "EOF while parsing a value" right
  // after a comma); a missing comma "expected `,` or `]`"; "]" after a comma
  // "trailing comma". A comma before the first element is left for the
  // element's reader (which fails with "expected value").
  bool next_element(bool first);

  // Inside an object: false when "}" is next (not consumed); true when a key
  // follows, with its opening quote consumed (read it with parse_string()).
  // Errors at peek_position(): end "EOF while parsing an object" (or "EOF
  // while parsing a value" right after a comma); a missing comma "expected
  // `,` or `}`"; "}" after a comma "trailing comma"; any other byte "key
  // must be a string".
  bool next_key(bool first);

  // Consumes the ":" after a key. Errors at peek_position(): end "EOF while
  // parsing an object"; another byte "expected `:`".
  void parse_colon();

  // Consumes the "]" that closes an array. Errors at peek_position(): a comma
  // then "]" "trailing comma"; a comma then anything else, or any other byte
  // "trailing characters"; end "EOF while parsing a list".
  void end_array();

  // Consumes the "}" that closes an object. Errors at peek_position(): a
  // comma "trailing comma"; any other byte "trailing characters"; end "EOF
  // while parsing an object".
  void end_object();

  // Checks that only whitespace is left: else "trailing characters" at
  // peek_position().
  void end_document();

 private:
  // A string of plain ASCII that ends within the next eight bytes (a
  // member name, most often), consumed through its closing quote: its own
  // bytes. Nothing, and nothing consumed, for any other string.
  std::optional<std::string_view> short_plain_string() {
    if (offset_ + 8 > text_.size()) return std::nullopt;
    const std::uint64_t chunk = load_eight(text_.data() + offset_);
    const std::uint64_t stops = string_stops(chunk);
    const int plain_bytes = std::countr_zero(stops) / 8;
    const std::uint64_t plain = chunk & ((std::uint64_t{1} << (8 * (plain_bytes & 7))) - 1);
    if (stops == 0 || text_[offset_ + static_cast<std::size_t>(plain_bytes)] != '"' ||
        (plain & kHighBitOfEachByte) != 0) {
      return std::nullopt;
    }
    const std::string_view content(text_.data() + offset_, static_cast<std::size_t>(plain_bytes));
    offset_ += static_cast<std::size_t>(plain_bytes) + 1;
    return content;
  }
  // Reads the rest of a string in one pass: finds its end, checks its UTF-8
  // and, from its first escape on, writes the decoded content into
  // `decoded` (replacing what it held). False when the content had no
  // escape: it is then the input's bytes before the closing quote.
  bool decode_string(std::string& decoded);
  class DecodedText;
  // Reads plain content from offset_ up to the next quote, backslash or
  // control byte (or the end of the text), copying it to `decoded` when
  // kCopy. A sequence beyond ASCII that is not UTF-8 sets `invalid_utf8`
  // and is read as plain content. Gives the byte it stops at, or kEnd.
  template <bool kCopy>
  int read_plain_run(DecodedText* decoded, bool& invalid_utf8);
  void parse_escape(DecodedText& decoded);
  void parse_unicode_escape(DecodedText& decoded);
  unsigned decode_hex_escape();
  void skip_string();
  void skip_escape();
  void skip_number();
  void skip_number_after_integer();
  double float_from_text(std::size_t start, bool negative, bool exponent_overflow);

  std::string_view text_;
  std::size_t offset_ = 0;
  int remaining_depth_;
  std::string scratch_;
};

}  // namespace velk::json
