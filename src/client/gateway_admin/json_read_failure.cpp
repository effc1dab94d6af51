#include "client/gateway_admin/json_read_failure.hpp"

#include <array>

#include "base/json/json_lexer.hpp"

namespace velk::client {
namespace {

namespace syntax = json::syntax;

constexpr std::array<std::string_view, 4> kEndOfText = {
    syntax::kEofWhileParsingValue,
    syntax::kEofWhileParsingString,
    syntax::kEofWhileParsingList,
    syntax::kEofWhileParsingObject,
};

constexpr std::array<std::string_view, 16> kSyntax = {
    syntax::kExpectedValue,
    syntax::kExpectedIdent,
    syntax::kExpectedColon,
    syntax::kExpectedListCommaOrEnd,
    syntax::kExpectedObjectCommaOrEnd,
    syntax::kKeyMustBeString,
    syntax::kTrailingComma,
    syntax::kTrailingCharacters,
    syntax::kInvalidEscape,
    syntax::kInvalidNumber,
    syntax::kNumberOutOfRange,
    syntax::kControlCharacter,
    syntax::kLoneLeadingSurrogate,
    syntax::kUnexpectedEndOfHexEscape,
    syntax::kInvalidCodePoint,
    syntax::kRecursionLimitExceeded,
};

template <std::size_t N>
bool is_one_of(std::string_view message, const std::array<std::string_view, N>& messages) {
  for (std::string_view known : messages) {
    if (message == known) return true;
  }
  return false;
}

}  // namespace

JsonReadFailure classify_json_read_failure(const ReadError& failure) {
  if (is_one_of(failure.message(), kEndOfText)) return JsonReadFailure::Eof;
  if (is_one_of(failure.message(), kSyntax)) return JsonReadFailure::Syntax;
  return JsonReadFailure::Data;
}

std::string decode_failure_reason(std::string_view phrase, const ReadError& failure) {
  const TextPosition place = failure.position().value_or(TextPosition{});
  return std::string(phrase) + " (decode failed at line " + std::to_string(place.line) + ", column " +
         std::to_string(place.column) + ")";
}

}  // namespace velk::client
