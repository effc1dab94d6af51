#pragma once

// The outcome of reading one JSON text through one front end: "read", or
// the reader's message without its text position.

#include <string>
#include <string_view>

#include "base/record/read_helpers.hpp"

namespace velk::drune::testing {

using record::samples::Input;

template <typename T>
std::string outcome_of(Input input, std::string_view text) {
  try {
    static_cast<void>(record::samples::read_as<T>(input, text));
    return "read";
  } catch (const ReadError& error) {
    return error.message();
  }
}

// One case of a table read through every front end. An empty expectation
// for the parsed or the buffered value means the outcome of the text.
struct ReadCase {
  std::string_view text;
  std::string_view outcome;
  std::string_view from_parsed = {};
  std::string_view from_buffered = {};
};

template <typename T>
void expect_outcomes(std::initializer_list<ReadCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto parsed = c.from_parsed.empty() ? c.outcome : c.from_parsed;
    const auto buffered = c.from_buffered.empty() ? c.outcome : c.from_buffered;
    EXPECT_EQ(outcome_of<T>(Input::Text, c.text), c.outcome);
    EXPECT_EQ(outcome_of<T>(Input::Parsed, c.text), parsed);
    EXPECT_EQ(outcome_of<T>(Input::Buffered, c.text), buffered);
  }
}

}  // namespace velk::drune::testing
