#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velk::spec {

enum class FilterTokenKind : std::uint8_t {
  LeftParen,
  RightParen,
  LeftBracket,
  RightBracket,
  Comma,
  Dot,
  Equals,
  NotEquals,
  Greater,
  GreaterOrEqual,
  Less,
  LessOrEqual,
  Matches,
  NotMatches,
  And,
  Or,
  Not,
  In,
  Exists,
  Identifier,
  String,
  Integer,
  Float,
  Duration,
  Boolean,
};

struct FilterToken {
  FilterTokenKind kind = FilterTokenKind::Identifier;
  std::size_t offset = 0;    // byte offset of the token's first byte
  std::string text;          // identifier as written, decoded string
  std::int64_t integer = 0;  // integer value, duration in nanoseconds
  double number = 0.0;       // float value
  bool boolean = false;
};

// The token text that errors show as "found".
std::string filter_token_text(const FilterToken& token);

// Turns the whole filter text into tokens. Throws VelkError
// (QueryInvalidSyntax) at the first lexical fault.
std::vector<FilterToken> lex_filter_query(std::string_view text);

}  // namespace velk::spec
