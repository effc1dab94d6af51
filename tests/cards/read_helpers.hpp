#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/error/read_error.hpp"
#include "cards/envelope_readers.hpp"

namespace velk::cards::testing {

// A Policy envelope (whose spec may be empty) around the given metadata.
inline std::string envelope_with_metadata(std::string_view metadata) {
  return R"({"kind":"Policy","metadata":)" + std::string(metadata) + R"(,"spec":{}})";
}

// A Policy envelope with a valid name and the given extra top-level member.
inline std::string envelope_with_member(std::string_view name, std::string_view value) {
  return R"({"kind":"Policy","metadata":{"name":"churn"},"spec":{},")" + std::string(name) + "\":" +
         std::string(value) + "}";
}

// The read error's message (without the place) of a read that must fail;
// "no error" when it succeeds.
inline std::string read_failure(const std::function<void()>& read) {
  try {
    read();
  } catch (const ReadError& error) {
    return error.message();
  }
  return "no error";
}

inline std::string json_failure(const std::string& text) {
  return read_failure([&] { read_verifier_card_json(text); });
}

inline std::string value_failure(const std::string& text) {
  return read_failure([&] { read_card_envelope_value(Json::parse(text)); });
}

inline std::string yaml_failure(const std::string& text) {
  return read_failure([&] { read_card_envelope_yaml(text); });
}

}  // namespace velk::cards::testing
