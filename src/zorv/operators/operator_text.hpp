#pragma once

#include <string>

#include "spec/verifier/comparison_operator.hpp"

namespace velk::zorv {

// The diagnostic text of an operator, as messages show it: the CamelCase
// name alone (GreaterThan), or with its parameters
// (InRange { min: 1.0, max: 5.0, inclusive: true }).
std::string operator_diagnostic_text(const spec::ComparisonOperator& op);

// A float as the diagnostic text writes it: shortest round trip, whole values
// with ".0", exponent form below 1e-4 and from 1e16 in magnitude (1e-5,
// 2.5e16), NaN, inf, -inf.
std::string diagnostic_float_text(double value);

}  // namespace velk::zorv
