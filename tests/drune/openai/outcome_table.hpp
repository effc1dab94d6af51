#pragma once

// Tables of inputs and the outcome of reading them through each front end.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/record/read_helpers.hpp"

namespace velk::drune::testing {

using record::samples::Input;

// The message of a failed read without its position, or "read".
template <typename T>
std::string outcome(Input input, std::string_view text) {
  std::string message = record::samples::failure_of<T>(input, text);
  const auto at = message.find(" at line ");
  if (at != std::string::npos) message.erase(at);
  return message;
}

// One input and its outcome; an empty outcome for the buffered or the text
// front end means the same as the parsed one.
struct Case {
  std::string input;
  std::string parsed;
  std::string buffered = {};
  std::string text = {};
};

template <typename T>
void expect_case_outcomes(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(outcome<T>(Input::Parsed, c.input), c.parsed) << c.input;
    EXPECT_EQ(outcome<T>(Input::Buffered, c.input), c.buffered.empty() ? c.parsed : c.buffered) << c.input;
    EXPECT_EQ(outcome<T>(Input::Text, c.input), c.text.empty() ? c.parsed : c.text) << c.input;
  }
}

}  // namespace velk::drune::testing
