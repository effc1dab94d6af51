#pragma once

#include <cstddef>

#include "base/record/source.hpp"

namespace velk::spec {

// The tag "implementation" of verifier counts, read at its value: the JSON
// string "drift" gives 0 and "eval" 1. Any other text fails with "unknown
// variant `<text>`, expected `drift` or `eval`", any other value with
// "invalid type: <found>, expected variant identifier"; text readers add
// their place, and end of input is their "EOF while parsing a value".
std::size_t read_verifier_implementation_tag(record::Source& source);

}  // namespace velk::spec
