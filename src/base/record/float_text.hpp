#pragma once

#include <string>

namespace velk::record {

// The shortest decimal text that reads back as the same value, in the JSON
// writer's layout: plain digits within the plain exponent range (a whole
// value keeps ".0"), exponent form ("1e+16", "1.5e-7") outside it. Finite
// values only.
std::string shortest_text(double value);
std::string shortest_text(float value);

}  // namespace velk::record
