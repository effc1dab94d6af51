#include "zorv/operators/evaluate_operator.hpp"

#include "zorv/operators/collection_operators.hpp"
#include "zorv/operators/distribution_operators.hpp"
#include "zorv/operators/kind_operators.hpp"
#include "zorv/operators/number_operators.hpp"

namespace velk::zorv {

using namespace velk::spec;

namespace {

OperatorOutcome evaluate_plain(OperatorKind kind, const Json& actual, const Json& expected) {
  switch (kind) {
    case OperatorKind::Equals:
    case OperatorKind::NotEquals: return compare_values(kind, actual, expected);
    case OperatorKind::GreaterThan:
    case OperatorKind::GreaterThanOrEquals:
    case OperatorKind::LessThan:
    case OperatorKind::LessThanOrEquals: return compare_numbers(kind, actual, expected);
    case OperatorKind::IsPositive:
    case OperatorKind::IsNegative:
    case OperatorKind::IsZero: return number_sign(kind, actual);
    case OperatorKind::Contains:
    case OperatorKind::NotContains:
    case OperatorKind::ContainsIgnoreCase:
    case OperatorKind::StartsWith:
    case OperatorKind::EndsWith: return match_text(kind, actual, expected);
    case OperatorKind::IsEmail:
    case OperatorKind::IsUrl:
    case OperatorKind::IsUuid:
    case OperatorKind::IsIpv4:
    case OperatorKind::IsIpv6:
    case OperatorKind::IsJson: return validate_text(kind, actual);
    case OperatorKind::In:
    case OperatorKind::NotIn: return membership(kind, actual, expected);
    case OperatorKind::IsSubset:
    case OperatorKind::IsSuperset:
    case OperatorKind::IsDisjoint:
    case OperatorKind::AllOf:
    case OperatorKind::AnyOf:
    case OperatorKind::NoneOf: return set_relation(kind, actual, expected);
    case OperatorKind::IsEmpty:
    case OperatorKind::IsNonEmpty: return emptiness(kind, actual);
    case OperatorKind::UniqueValues: return unique_values(actual);
    case OperatorKind::IsTruthy:
    case OperatorKind::IsFalsy:
    case OperatorKind::IsNull:
    case OperatorKind::IsNotNull:
    case OperatorKind::IsString:
    case OperatorKind::IsNumber:
    case OperatorKind::IsBoolean:
    case OperatorKind::IsObject: return test_kind(kind, actual);
    default:
      // A kind that carries parameters, held without them: only code can
      // build one, the readers refuse its bare name.
      return config_error(kind, "operator parameters missing");
  }
}

// One overload per parameterized operator; the regular-expression ones take
// the compiled pattern.
struct ParameterizedEvaluation {
  const Json& actual;
  const Json& expected;
  const CompiledPattern* pattern;

  OperatorOutcome operator()(const InRangeOperator& op) const {
    return number_in_range(OperatorKind::InRange, op, actual);
  }
  OperatorOutcome operator()(const NotInRangeOperator& op) const {
    return number_in_range(OperatorKind::NotInRange, op, actual);
  }
  OperatorOutcome operator()(const ApproximatelyEqualsOperator& op) const {
    return within_tolerance(OperatorKind::ApproximatelyEquals, op.tolerance, actual, expected);
  }
  OperatorOutcome operator()(const MatchesRegexOperator&) const {
    return match_regex(OperatorKind::MatchesRegex, *pattern, actual);
  }
  OperatorOutcome operator()(const NotMatchesRegexOperator&) const {
    return match_regex(OperatorKind::NotMatchesRegex, *pattern, actual);
  }
  OperatorOutcome operator()(const HasMinLengthOperator& op) const {
    return text_length_bound(OperatorKind::HasMinLength, op.min, actual);
  }
  OperatorOutcome operator()(const HasMaxLengthOperator& op) const {
    return text_length_bound(OperatorKind::HasMaxLength, op.max, actual);
  }
  OperatorOutcome operator()(const LengthOperator& op) const {
    return compare_length(OperatorKind::Length, op.expected, actual);
  }
  OperatorOutcome operator()(const LengthGreaterThanOperator& op) const {
    return compare_length(OperatorKind::LengthGreaterThan, op.min, actual);
  }
  OperatorOutcome operator()(const LengthLessThanOperator& op) const {
    return compare_length(OperatorKind::LengthLessThan, op.max, actual);
  }
  OperatorOutcome operator()(const IsTypeOperator& op) const { return is_type(op, actual); }
  OperatorOutcome operator()(const WithinAbsToleranceOperator& op) const {
    return within_tolerance(OperatorKind::WithinAbsTolerance, op.tolerance, actual, expected);
  }
  OperatorOutcome operator()(const WithinPctToleranceOperator& op) const {
    return within_pct_tolerance(op, actual, expected);
  }
  OperatorOutcome operator()(const WithinStdDevOperator& op) const { return within_std_dev(op, actual); }
  OperatorOutcome operator()(const BetweenPercentilesOperator& op) const { return between_percentiles(op, actual); }
  OperatorOutcome operator()(const DivergenceLessThanOperator& op) const {
    return divergence_less_than(op, actual, expected);
  }
  OperatorOutcome operator()(const CosineSimilarityAtLeastOperator& op) const {
    return cosine_similarity_at_least(op, actual, expected);
  }
};

std::optional<CompiledPattern> compile_pattern(const ComparisonOperator& op) {
  const auto* parameterized = std::get_if<ParameterizedComparisonOperator>(&op);
  if (parameterized == nullptr) return std::nullopt;
  if (const auto* matches = std::get_if<MatchesRegexOperator>(parameterized)) {
    return CompiledPattern(matches->pattern);
  }
  if (const auto* not_matches = std::get_if<NotMatchesRegexOperator>(parameterized)) {
    return CompiledPattern(not_matches->pattern);
  }
  return std::nullopt;
}

OperatorOutcome evaluate_with_pattern(const ComparisonOperator& op, const CompiledPattern* pattern, const Json& actual,
                                      const Json& expected) {
  if (const auto* plain = std::get_if<OperatorKind>(&op)) return evaluate_plain(*plain, actual, expected);
  const ParameterizedEvaluation evaluation{actual, expected, pattern};
  return std::visit(evaluation, static_cast<const ParameterizedComparisonOperator::variant&>(
                                    std::get<ParameterizedComparisonOperator>(op)));
}

}  // namespace

CompiledOperator::CompiledOperator(ComparisonOperator op) : op_(std::move(op)), pattern_(compile_pattern(op_)) {}

OperatorOutcome CompiledOperator::evaluate(const Json& actual, const Json& expected) const {
  return evaluate_with_pattern(op_, pattern_ ? &*pattern_ : nullptr, actual, expected);
}

OperatorOutcome evaluate_operator(const Json& actual, const ComparisonOperator& op, const Json& expected) {
  const std::optional<CompiledPattern> pattern = compile_pattern(op);
  return evaluate_with_pattern(op, pattern ? &*pattern : nullptr, actual, expected);
}

}  // namespace velk::zorv
