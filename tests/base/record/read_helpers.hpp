#pragma once

// Reading one JSON text through each of the three front ends, for tables
// that compare their results.

#include <string>
#include <string_view>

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

inline const char* name_of(Input input) {
  switch (input) {
    case Input::Text: return "text";
    case Input::Parsed: return "parsed";
    case Input::Buffered: return "buffered";
  }
  return "";
}

}  // namespace velk::record::samples
