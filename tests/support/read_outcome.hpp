#pragma once

// What a reader gives for an input: "read", or the text of its failure; and
// one runner for tables of inputs and their outcomes through the JSON front
// ends of the record layer (JSON text, a parsed value, a buffered value).

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::testing {

// The outcome of a read that succeeds.
inline constexpr char kRead[] = "read";

// Whether a failure's text keeps the place that a text reader adds
// (" at line L column C"), or is the message alone.
enum class Place { Kept, Dropped };

// "read" when `read()` returns, else the text of the ReadError it throws.
template <typename Read>
std::string outcome_of(Read&& read, Place place = Place::Kept) {
  try {
    read();
    return std::string(kRead);
  } catch (const ReadError& error) {
    return place == Place::Kept ? error.what() : error.message();
  }
}

enum class Input { Text, Parsed, Buffered };

inline constexpr Input kInputs[] = {Input::Text, Input::Parsed, Input::Buffered};

inline const char* name_of(Input input) {
  switch (input) {
    case Input::Text: return "text";
    case Input::Parsed: return "parsed";
    case Input::Buffered: return "buffered";
  }
  return "";
}

// The buffered copy of a JSON text, repeated member names kept.
inline record::Content buffered_from_text(std::string_view text,
                                          const record::Flavour& flavour = record::kJsonFlavour) {
  record::TextSource source(text, flavour);
  record::Content content = source.take_content();
  source.finish();
  return content;
}

// Reads T from a JSON text through one front end.
template <typename T, typename As = record::Codec<T>>
T read_as(Input input, std::string_view text, const record::Flavour& flavour = record::kJsonFlavour) {
  switch (input) {
    case Input::Text: return record::read_from_text<T, As>(text, flavour);
    case Input::Parsed: return record::read_from_value<T, As>(Json::parse(text), flavour);
    case Input::Buffered: return record::read_from_buffered<T, As>(buffered_from_text(text, flavour), flavour);
  }
  throw std::logic_error("unknown input");
}

// The whole text of the failure of reading T, place included, or "read".
template <typename T, typename As = record::Codec<T>>
std::string failure_of(Input input, std::string_view text, const record::Flavour& flavour = record::kJsonFlavour) {
  return outcome_of([&] { static_cast<void>(read_as<T, As>(input, text, flavour)); });
}

// The message of the failure of reading T, without a place, or "read".
template <typename T, typename As = record::Codec<T>>
std::string message_of(Input input, std::string_view text, const record::Flavour& flavour = record::kJsonFlavour) {
  return outcome_of([&] { static_cast<void>(read_as<T, As>(input, text, flavour)); }, Place::Dropped);
}

// The message for items left over after the last member of a positional
// form, which differs by input.
inline std::string surplus(Input input, std::size_t count, std::size_t fields) {
  switch (input) {
    case Input::Text: return "trailing characters";
    case Input::Parsed: return "invalid length " + std::to_string(count) + ", expected fewer elements in array";
    case Input::Buffered:
      return "invalid length " + std::to_string(count) + ", expected " + record::elements_in_sequence(fields);
  }
  return "";
}

// One input of a table and its outcome: `outcome` through every front end,
// unless an outcome is given for one of them.
struct ReadCase {
  std::string text;
  std::string outcome;
  std::string from_parsed = {};
  std::string from_buffered = {};
  std::string from_text = {};

  std::string_view expected(Input input) const {
    const std::string& own = input == Input::Text ? from_text : input == Input::Parsed ? from_parsed : from_buffered;
    return own.empty() ? outcome : own;
  }
};

// How a table is read: through which front ends, with which flavour of
// messages, and whether failures keep their place.
struct Reading {
  std::vector<Input> inputs = {Input::Text, Input::Parsed, Input::Buffered};
  const record::Flavour* flavour = &record::kJsonFlavour;
  Place place = Place::Kept;
};

// Reads every case through every front end of `reading` with `read(input,
// text)` and checks its outcome. A case that names an outcome for a front
// end the table does not read is a fault of the table.
template <typename Read>
void expect_outcomes_of(Read&& read, const std::vector<ReadCase>& cases, const Reading& reading) {
  const auto reads = [&](Input input) {
    return std::find(reading.inputs.begin(), reading.inputs.end(), input) != reading.inputs.end();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if ((!c.from_text.empty() && !reads(Input::Text)) || (!c.from_parsed.empty() && !reads(Input::Parsed)) ||
        (!c.from_buffered.empty() && !reads(Input::Buffered))) {
      ADD_FAILURE() << "the case names an outcome for a front end the table does not read";
    }
    for (const Input input : reading.inputs) {
      EXPECT_EQ(outcome_of([&] { read(input, c.text); }, reading.place), c.expected(input)) << name_of(input);
    }
  }
}

// The table read as T.
template <typename T, typename As = record::Codec<T>>
void expect_outcomes(const std::vector<ReadCase>& cases, const Reading& reading = {}) {
  expect_outcomes_of(
      [&](Input input, std::string_view text) { static_cast<void>(read_as<T, As>(input, text, *reading.flavour)); },
      cases, reading);
}

// The table read by `read`, a reader of parsed JSON values; failures keep
// their whole text.
template <typename Read>
void expect_outcomes(Read&& read, const std::vector<ReadCase>& cases) {
  expect_outcomes_of([&](Input, std::string_view text) { static_cast<void>(read(Json::parse(text))); }, cases,
                     Reading{.inputs = {Input::Parsed}});
}

}  // namespace velk::testing
