#include "zorv/operators/kind_operators.hpp"

#include <array>

#include "zorv/operators/value_rules.hpp"

namespace velk::zorv {

using spec::OperatorKind;

namespace {

bool kind_passes(OperatorKind kind, const Json& actual) {
  switch (kind) {
    case OperatorKind::IsTruthy: return is_truthy(actual);
    case OperatorKind::IsFalsy: return !is_truthy(actual);
    case OperatorKind::IsNull: return actual.is_null();
    case OperatorKind::IsNotNull: return !actual.is_null();
    case OperatorKind::IsString: return actual.is_string();
    case OperatorKind::IsNumber: return actual.is_number();
    case OperatorKind::IsBoolean: return actual.is_boolean();
    default: return actual.is_object();
  }
}

constexpr std::array<std::string_view, 6> kValueKindNames = {"null", "bool", "number", "string", "array", "object"};

}  // namespace

OperatorOutcome test_kind(OperatorKind kind, const Json& actual) {
  return OperatorVerdict{actual, std::nullopt, kind_passes(kind, actual)};
}

OperatorOutcome is_type(const spec::IsTypeOperator& op, const Json& actual) {
  const std::string_view name = kValueKindNames[static_cast<std::size_t>(op.expected)];
  return OperatorVerdict{actual, Json(name), value_kind_name(actual) == name};
}

}  // namespace velk::zorv
