#pragma once

#include <stdexcept>
#include <string>

#include "base/failure/failure.hpp"

#include "base/value/json.hpp"

namespace velk::json {

// How deeply arrays and objects may nest: the limit of the JSON text reader,
// shared by every reader, writer, comparer and conversion of JSON values.
// Values built in memory can be nested without limit; walking them stops
// here instead of exhausting the stack.
inline constexpr int kMaxValueDepth = 128;

class ValueTooDeepError : public velk::Failure {
 public:
  ValueTooDeepError() : velk::Failure("JSON value nested deeper than " + std::to_string(kMaxValueDepth) + " levels") {}
  FailureReport report() const override;
};

// Whether `value` nests arrays and objects more than `levels` deep (a scalar
// has no level, [] one, [[]] two). Looks at most `levels` + 1 levels down,
// so it is safe on a value of any depth.
bool nests_deeper_than(const Json& value, int levels);

}  // namespace velk::json
