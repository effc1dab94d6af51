#include "zorv/operators/number_operators.hpp"

#include <cmath>

#include "base/json/float_text.hpp"
#include "zorv/operators/value_rules.hpp"

namespace velk::zorv {

using spec::OperatorKind;

namespace {

using json::f64_message_text;

OperatorOutcome two_numbers_verdict(double a, double e, bool passed) {
  return OperatorVerdict{float_report(a), float_report(e), passed};
}

}  // namespace

OperatorOutcome compare_values(OperatorKind kind, const Json& actual, const Json& expected) {
  const bool equal = values_equal(actual, expected);
  return OperatorVerdict{actual, expected, kind == OperatorKind::Equals ? equal : !equal};
}

OperatorOutcome compare_numbers(OperatorKind kind, const Json& actual, const Json& expected) {
  if (!actual.is_number() || !expected.is_number()) {
    return kind_mismatch(kind, value_kind_name(actual), value_kind_name(expected));
  }
  const double a = number_as_float(actual);
  const double e = number_as_float(expected);
  switch (kind) {
    case OperatorKind::GreaterThan: return two_numbers_verdict(a, e, a > e);
    case OperatorKind::GreaterThanOrEquals: return two_numbers_verdict(a, e, a >= e);
    case OperatorKind::LessThan: return two_numbers_verdict(a, e, a < e);
    default: return two_numbers_verdict(a, e, a <= e);
  }
}

OperatorOutcome within_tolerance(OperatorKind kind, double tolerance, const Json& actual, const Json& expected) {
  if (!actual.is_number() || !expected.is_number()) {
    return kind_mismatch(kind, value_kind_name(actual), value_kind_name(expected));
  }
  const double a = number_as_float(actual);
  const double e = number_as_float(expected);
  return two_numbers_verdict(a, e, std::fabs(a - e) <= tolerance);
}

OperatorOutcome within_pct_tolerance(const spec::WithinPctToleranceOperator& op, const Json& actual,
                                     const Json& expected) {
  if (!actual.is_number() || !expected.is_number()) {
    return kind_mismatch(OperatorKind::WithinPctTolerance, value_kind_name(actual), value_kind_name(expected));
  }
  const double a = number_as_float(actual);
  const double e = number_as_float(expected);
  const bool passed = e != 0 ? std::fabs(a - e) <= std::fabs(e) * op.pct : a == 0;
  return two_numbers_verdict(a, e, passed);
}

OperatorOutcome number_sign(OperatorKind kind, const Json& actual) {
  if (!actual.is_number()) return kind_mismatch(kind, value_kind_name(actual), "null");
  const double v = number_as_float(actual);
  const bool passed = kind == OperatorKind::IsPositive ? v > 0 : kind == OperatorKind::IsNegative ? v < 0 : v == 0;
  return OperatorVerdict{float_report(v), std::nullopt, passed};
}

OperatorOutcome number_in_range(OperatorKind kind, const spec::RangeParameters& range, const Json& actual) {
  if (range.min > range.max) {
    return config_error(kind, "range bounds invalid: min (" + f64_message_text(range.min) + ") > max (" +
                                  f64_message_text(range.max) + ")");
  }
  if (!actual.is_number()) return kind_mismatch(kind, value_kind_name(actual), "null");
  const double v = number_as_float(actual);
  const bool inside = range.inclusive ? range.min <= v && v <= range.max : range.min < v && v < range.max;
  Json expected = Json::object();
  expected["min"] = float_report(range.min);
  expected["max"] = float_report(range.max);
  expected["inclusive"] = range.inclusive;
  return OperatorVerdict{float_report(v), std::move(expected), kind == OperatorKind::InRange ? inside : !inside};
}

OperatorOutcome within_std_dev(const spec::WithinStdDevOperator& op, const Json& actual) {
  if (!actual.is_number()) return kind_mismatch(OperatorKind::WithinStdDev, value_kind_name(actual), "null");
  if (op.std_dev < 0) {
    return config_error(OperatorKind::WithinStdDev,
                        "std_dev must be non-negative, got " + f64_message_text(op.std_dev));
  }
  const double v = number_as_float(actual);
  Json expected = Json::object();
  expected["sigma"] = float_report(op.sigma);
  expected["mean"] = float_report(op.mean);
  expected["std_dev"] = float_report(op.std_dev);
  return OperatorVerdict{float_report(v), std::move(expected), std::fabs(v - op.mean) <= op.std_dev * op.sigma};
}

OperatorOutcome between_percentiles(const spec::BetweenPercentilesOperator& op, const Json& actual) {
  const double lower = op.lower_pct;
  const double upper = op.upper_pct;
  if (!(0 <= lower && lower <= 1 && 0 <= upper && upper <= 1 && lower <= upper)) {
    return config_error(OperatorKind::BetweenPercentiles, "percentile bounds must satisfy 0 <= lower_pct (" +
                                                              f64_message_text(lower) + ") <= upper_pct (" +
                                                              f64_message_text(upper) + ") <= 1");
  }
  if (!actual.is_number()) return kind_mismatch(OperatorKind::BetweenPercentiles, value_kind_name(actual), "null");
  const double v = number_as_float(actual);
  Json expected = Json::object();
  expected["lower_pct"] = float_report(lower);
  expected["upper_pct"] = float_report(upper);
  return OperatorVerdict{float_report(v), std::move(expected), lower <= v && v <= upper};
}

}  // namespace velk::zorv
