#pragma once

#include <string>
#include <string_view>

#include "cards/envelope_readers.hpp"
#include "support/read_outcome.hpp"

namespace velk::cards::testing {

// A Policy envelope (whose spec may be empty) around the given metadata.
inline std::string envelope_with_metadata(std::string_view metadata) {
  return R"({"kind":"Policy","metadata":)" + std::string(metadata) + R"(,"spec":{}})";
}

// A Policy envelope with a valid name and the given extra top-level member.
inline std::string envelope_with_member(std::string_view name, std::string_view value) {
  return R"({"kind":"Policy","metadata":{"name":"churn"},"spec":{},")" + std::string(name) +
         "\":" + std::string(value) + "}";
}

// The message (without the place) of reading a card envelope, or "read".
inline std::string json_failure(const std::string& text) {
  return velk::testing::outcome_of([&] { read_verifier_card_json(text); }, velk::testing::Place::Dropped);
}

inline std::string value_failure(const std::string& text) {
  return velk::testing::outcome_of([&] { read_card_envelope_value(Json::parse(text)); }, velk::testing::Place::Dropped);
}

inline std::string yaml_failure(const std::string& text) {
  return velk::testing::outcome_of([&] { read_card_envelope_yaml(text); }, velk::testing::Place::Dropped);
}

}  // namespace velk::cards::testing
