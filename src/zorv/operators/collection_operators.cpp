#include "zorv/operators/collection_operators.hpp"

#include <algorithm>

#include "zorv/operators/value_rules.hpp"

namespace velk::zorv {

using spec::OperatorKind;

namespace {

Json bound_report(std::string_view name, std::uint64_t bound) {
  Json report = Json::object();
  report[std::string(name)] = bound;
  return report;
}

bool contains_equal(const Json& array, const Json& value) {
  return std::any_of(array.begin(), array.end(), [&](const Json& element) { return values_equal(element, value); });
}

// Every element of `part` equals some element of `whole`.
bool covered_by(const Json& part, const Json& whole) {
  return std::all_of(part.begin(), part.end(), [&](const Json& element) { return contains_equal(whole, element); });
}

bool shares_element(const Json& left, const Json& right) {
  return std::any_of(left.begin(), left.end(), [&](const Json& element) { return contains_equal(right, element); });
}

}  // namespace

OperatorOutcome text_length_bound(OperatorKind kind, std::uint64_t bound, const Json& actual) {
  if (!actual.is_string()) return kind_mismatch(kind, value_kind_name(actual), "null");
  const std::uint64_t length = *measurable_length(actual);
  if (kind == OperatorKind::HasMinLength) return OperatorVerdict{actual, bound_report("min", bound), length >= bound};
  return OperatorVerdict{actual, bound_report("max", bound), length <= bound};
}

OperatorOutcome emptiness(OperatorKind kind, const Json& actual) {
  const auto length = measurable_length(actual);
  if (!length) return kind_mismatch(kind, value_kind_name(actual), "null");
  return OperatorVerdict{actual, std::nullopt, (*length == 0) == (kind == OperatorKind::IsEmpty)};
}

OperatorOutcome compare_length(OperatorKind kind, std::uint64_t bound, const Json& actual) {
  const auto length = measurable_length(actual);
  if (!length) return kind_mismatch(kind, value_kind_name(actual), "null");
  switch (kind) {
    case OperatorKind::Length: return OperatorVerdict{Json(*length), Json(bound), *length == bound};
    case OperatorKind::LengthGreaterThan:
      return OperatorVerdict{Json(*length), bound_report("min", bound), *length > bound};
    default: return OperatorVerdict{Json(*length), bound_report("max", bound), *length < bound};
  }
}

OperatorOutcome membership(OperatorKind kind, const Json& actual, const Json& expected) {
  if (!expected.is_array()) return kind_mismatch(kind, "null", value_kind_name(expected));
  const bool found = contains_equal(expected, actual);
  return OperatorVerdict{actual, expected, kind == OperatorKind::In ? found : !found};
}

OperatorOutcome set_relation(OperatorKind kind, const Json& actual, const Json& expected) {
  if (!actual.is_array() || !expected.is_array()) {
    return kind_mismatch(kind, value_kind_name(actual), value_kind_name(expected));
  }
  bool passed = false;
  switch (kind) {
    case OperatorKind::IsSubset: passed = covered_by(actual, expected); break;
    case OperatorKind::IsSuperset:
    case OperatorKind::AllOf: passed = covered_by(expected, actual); break;
    case OperatorKind::AnyOf: passed = shares_element(expected, actual); break;
    default: passed = !shares_element(actual, expected); break;
  }
  return OperatorVerdict{actual, expected, passed};
}

OperatorOutcome unique_values(const Json& actual) {
  if (!actual.is_array()) return kind_mismatch(OperatorKind::UniqueValues, value_kind_name(actual), "null");
  bool unique = true;
  for (auto i = actual.begin(); unique && i != actual.end(); ++i) {
    for (auto j = std::next(i); j != actual.end(); ++j) {
      if (values_equal(*i, *j)) {
        unique = false;
        break;
      }
    }
  }
  return OperatorVerdict{actual, std::nullopt, unique};
}

}  // namespace velk::zorv
