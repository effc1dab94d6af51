#pragma once

// The class of a JSON reader's failure, for the callers that report only
// the class and the place of a failed read, never the reader's message.

#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"

namespace velk::client {

enum class JsonReadFailure {
  // Well-formed JSON that does not fit the record (type, member, variant,
  // length or a member rule).
  Data,
  // The text ends inside the value or holds none.
  Eof,
  // Any other syntax error, text after the value included.
  Syntax,
};

JsonReadFailure classify_json_read_failure(const ReadError& failure);

// "<phrase> (decode failed at line L, column C)", the place of the failure
// (0 and 0 when it has none).
std::string decode_failure_reason(std::string_view phrase, const ReadError& failure);

}  // namespace velk::client
