#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "zorv/jsonpath/path_syntax.hpp"

namespace velk::zorv::jsonpath {

// Why a text is not a JSONPath query: what was wrong and at which byte.
struct SyntaxError {
  std::string message;
  std::size_t offset = 0;

  // "<message> at offset <offset>".
  std::string text() const;
};

// Parses a whole text as a JSONPath query (RFC 9535): syntax, the I-JSON
// range of indices and slice bounds, and the types of function expressions.
std::variant<Query, SyntaxError> parse_query(std::string_view text);

}  // namespace velk::zorv::jsonpath
