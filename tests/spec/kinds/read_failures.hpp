#pragma once

// Tables of spec texts and the message their reading gives.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/error/read_error.hpp"
#include "base/json/json.hpp"

namespace velk::spec::testing {

inline constexpr std::string_view kRead = "read";

// The error text of reading `text` (parsed first) with `read`, or "read".
template <typename Read>
std::string outcome_of(Read read, std::string_view text) {
  try {
    static_cast<void>(read(Json::parse(text)));
    return std::string(kRead);
  } catch (const ReadError& error) {
    return error.what();
  }
}

struct Outcome {
  std::string_view text;
  std::string_view message;
};

template <typename Read>
void expect_outcomes(Read read, const std::vector<Outcome>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(outcome_of(read, c.text), c.message);
  }
}

}  // namespace velk::spec::testing
