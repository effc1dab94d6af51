#include "zorv/operators/operator_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "base/text/debug.hpp"

namespace velk::zorv {

using namespace velk::spec;

namespace {

// "greater_than_or_equals" -> "GreaterThanOrEquals".
std::string camel_case(std::string_view wire_name) {
  std::string out;
  bool upper = true;
  for (const char c : wire_name) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

std::string exponent_form(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  const std::string text(buffer, end);
  const std::size_t e = text.find('e');
  std::string exponent = text.substr(e + 1);
  const bool negative = exponent.front() == '-';
  std::size_t digits = exponent.find_first_not_of("+-0");
  return text.substr(0, e) + "e" + (negative ? "-" : "") + exponent.substr(digits);
}

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string f(double value) { return diagnostic_float_text(value); }
std::string u(std::uint64_t value) { return std::to_string(value); }
std::string b(bool value) { return value ? "true" : "false"; }

constexpr auto kMetricNames = std::array<std::string_view, 3>{"Kl", "Js", "Wasserstein"};
constexpr auto kKindNames = std::array<std::string_view, 6>{"Null", "Bool", "Number", "String", "Array", "Object"};

Fields fields_of(const RangeParameters& p) {
  return {{"min", f(p.min)}, {"max", f(p.max)}, {"inclusive", b(p.inclusive)}};
}
Fields fields_of(const ApproximatelyEqualsOperator& p) { return {{"tolerance", f(p.tolerance)}}; }
Fields fields_of(const MatchesRegexOperator& p) { return {{"pattern", text::debug_quoted(p.pattern)}}; }
Fields fields_of(const NotMatchesRegexOperator& p) { return {{"pattern", text::debug_quoted(p.pattern)}}; }
Fields fields_of(const HasMinLengthOperator& p) { return {{"min", u(p.min)}}; }
Fields fields_of(const HasMaxLengthOperator& p) { return {{"max", u(p.max)}}; }
Fields fields_of(const LengthOperator& p) { return {{"expected", u(p.expected)}}; }
Fields fields_of(const LengthGreaterThanOperator& p) { return {{"min", u(p.min)}}; }
Fields fields_of(const LengthLessThanOperator& p) { return {{"max", u(p.max)}}; }
Fields fields_of(const IsTypeOperator& p) {
  return {{"expected", std::string(kKindNames[static_cast<std::size_t>(p.expected)])}};
}
Fields fields_of(const WithinAbsToleranceOperator& p) { return {{"tolerance", f(p.tolerance)}}; }
Fields fields_of(const WithinPctToleranceOperator& p) { return {{"pct", f(p.pct)}}; }
Fields fields_of(const WithinStdDevOperator& p) {
  return {{"sigma", f(p.sigma)}, {"mean", f(p.mean)}, {"std_dev", f(p.std_dev)}};
}
Fields fields_of(const BetweenPercentilesOperator& p) {
  return {{"lower_pct", f(p.lower_pct)}, {"upper_pct", f(p.upper_pct)}};
}
Fields fields_of(const DivergenceLessThanOperator& p) {
  return {{"metric", std::string(kMetricNames[static_cast<std::size_t>(p.metric)])}, {"threshold", f(p.threshold)}};
}
Fields fields_of(const CosineSimilarityAtLeastOperator& p) { return {{"threshold", f(p.threshold)}}; }

}  // namespace

std::string diagnostic_float_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  const double magnitude = std::fabs(value);
  if (value != 0 && (magnitude < 1e-4 || magnitude >= 1e16)) return exponent_form(value);
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  std::string text(buffer, end);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string operator_diagnostic_text(const ComparisonOperator& op) {
  const std::string name = camel_case(operator_kind_name(operator_kind_of(op)));
  const auto* parameterized = std::get_if<ParameterizedComparisonOperator>(&op);
  if (parameterized == nullptr) return name;
  const Fields fields = std::visit([](const auto& p) { return fields_of(p); },
                                   static_cast<const ParameterizedComparisonOperator::variant&>(*parameterized));
  return text::debug_record(name, fields);
}

}  // namespace velk::zorv
