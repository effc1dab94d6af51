#pragma once

// Reading one JSON text through each of the three front ends, for tables
// that compare their results.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/record/record.hpp"

namespace velk::record::samples {

enum class Input { Text, Parsed, Buffered };

// The buffered copy of a JSON text, repeated member names kept.
inline Content buffered_from_text(std::string_view text) {
  TextSource source(text, kJsonFlavour);
  Content content = source.take_content();
  source.finish();
  return content;
}

template <typename T>
T read_as(Input input, std::string_view text, const Flavour& flavour = kJsonFlavour) {
  switch (input) {
    case Input::Text: return read_from_text<T>(text, flavour);
    case Input::Parsed: return read_from_value<T>(Json::parse(text), flavour);
    case Input::Buffered: return read_from_buffered<T>(buffered_from_text(text), flavour);
  }
  throw std::logic_error("unknown input");
}

// The error text of a read that must fail, or "read" when it succeeds.
template <typename T>
std::string failure_of(Input input, std::string_view text, const Flavour& flavour = kJsonFlavour) {
  try {
    static_cast<void>(read_as<T>(input, text, flavour));
    return "read";
  } catch (const ReadError& error) {
    return error.what();
  }
}

// What failure_of gives for a read that succeeds.
inline constexpr std::string_view kRead = "read";

// One JSON text and the outcome of reading it through each front end.
struct Case {
  std::string_view text;
  std::string_view from_text;
  std::string_view from_parsed;
  std::string_view from_buffered;
};

template <typename T>
void expect_outcomes(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(failure_of<T>(Input::Text, c.text), c.from_text);
    EXPECT_EQ(failure_of<T>(Input::Parsed, c.text), c.from_parsed);
    EXPECT_EQ(failure_of<T>(Input::Buffered, c.text), c.from_buffered);
  }
}

inline const char* name_of(Input input) {
  switch (input) {
    case Input::Text: return "text";
    case Input::Parsed: return "parsed";
    case Input::Buffered: return "buffered";
  }
  return "";
}

}  // namespace velk::record::samples
