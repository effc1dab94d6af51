#pragma once

// A JSON value that no typed record holds, kept as its compact text
// (members in their order, no whitespace).

#include <string>

#include "base/value/json.hpp"

namespace velk::drune {

struct RawJsonText {
  std::string text;
  friend bool operator==(const RawJsonText&, const RawJsonText&) = default;
};

RawJsonText raw_json_text_of(const Json& value);

}  // namespace velk::drune
