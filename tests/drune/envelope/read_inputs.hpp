#pragma once

// Reading one JSON text as a record through each front end (JSON text, a
// parsed value, a buffered value), for tables that compare their results.

#include <string>
#include <string_view>

#include "base/record/read_helpers.hpp"

namespace velk::drune::testing {

using record::samples::Input;
using record::samples::name_of;
using record::samples::read_as;

inline constexpr Input kInputs[] = {Input::Text, Input::Parsed, Input::Buffered};

// The message of a read that must fail, without the position that text
// input adds, or "read" when the read succeeds.
template <typename T>
std::string message_of(Input input, std::string_view text) {
  std::string message = record::samples::failure_of<T>(input, text);
  const auto at = message.rfind(" at line ");
  if (input == Input::Text && at != std::string::npos) message.erase(at);
  return message;
}

// The message for surplus items of a positional form, which differs by input.
inline std::string surplus(Input input, std::size_t count, std::size_t fields) {
  switch (input) {
    case Input::Text: return "trailing characters";
    case Input::Parsed: return "invalid length " + std::to_string(count) + ", expected fewer elements in array";
    case Input::Buffered: return "invalid length " + std::to_string(count) + ", expected " + record::elements_in_sequence(fields);
  }
  return "";
}

}  // namespace velk::drune::testing
