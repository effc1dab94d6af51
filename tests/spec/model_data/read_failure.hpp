#pragma once

// The message of a read that must fail, or "read" when it succeeds.

#include <string>

#include "base/error/read_error.hpp"
#include "base/json/json.hpp"
#include "base/record/record.hpp"

namespace velk::spec::testing {

template <typename T>
std::string failure_of(const char* json_text) {
  try {
    static_cast<void>(record::read_from_value<T>(Json::parse(json_text)));
    return "read";
  } catch (const ReadError& error) {
    return error.what();
  }
}

template <typename T>
T read_json(const char* json_text) {
  return record::read_from_value<T>(Json::parse(json_text));
}

}  // namespace velk::spec::testing
