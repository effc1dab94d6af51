#pragma once

#include <stdexcept>
#include <string>

namespace velk::json {

// How deeply the writers and comparers of JSON values follow nested arrays
// and objects. Values built in memory can be nested without limit; walking
// them stops here instead of exhausting the stack.
inline constexpr int kMaxValueDepth = 512;

class ValueTooDeepError : public std::runtime_error {
 public:
  ValueTooDeepError()
      : std::runtime_error("JSON value nested deeper than " + std::to_string(kMaxValueDepth) +
                           " levels") {}
};

}  // namespace velk::json
