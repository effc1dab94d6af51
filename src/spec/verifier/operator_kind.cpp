#include "spec/verifier/operator_kind.hpp"

#include <string>

#include "base/text/debug.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

constexpr std::array<std::string_view, kOperatorKindCount> kNames = {
    "equals",
    "not_equals",
    "greater_than",
    "greater_than_or_equals",
    "less_than",
    "less_than_or_equals",
    "in_range",
    "not_in_range",
    "approximately_equals",
    "is_positive",
    "is_negative",
    "is_zero",
    "contains",
    "not_contains",
    "contains_ignore_case",
    "starts_with",
    "ends_with",
    "matches_regex",
    "not_matches_regex",
    "is_email",
    "is_url",
    "is_uuid",
    "is_ipv4",
    "is_ipv6",
    "has_min_length",
    "has_max_length",
    "is_json",
    "in",
    "not_in",
    "is_subset",
    "is_superset",
    "is_disjoint",
    "all_of",
    "any_of",
    "none_of",
    "is_empty",
    "is_non_empty",
    "length",
    "length_greater_than",
    "length_less_than",
    "unique_values",
    "is_truthy",
    "is_falsy",
    "is_null",
    "is_not_null",
    "is_type",
    "is_string",
    "is_number",
    "is_boolean",
    "is_object",
    "within_abs_tolerance",
    "within_pct_tolerance",
    "within_std_dev",
    "between_percentiles",
    "divergence_less_than",
    "cosine_similarity_at_least",
};

}  // namespace

std::string_view operator_kind_name(OperatorKind kind) noexcept { return kNames[static_cast<std::size_t>(kind)]; }

bool is_parameterized(OperatorKind kind) noexcept {
  switch (kind) {
    case OperatorKind::InRange:
    case OperatorKind::NotInRange:
    case OperatorKind::ApproximatelyEquals:
    case OperatorKind::MatchesRegex:
    case OperatorKind::NotMatchesRegex:
    case OperatorKind::HasMinLength:
    case OperatorKind::HasMaxLength:
    case OperatorKind::Length:
    case OperatorKind::LengthGreaterThan:
    case OperatorKind::LengthLessThan:
    case OperatorKind::IsType:
    case OperatorKind::WithinAbsTolerance:
    case OperatorKind::WithinPctTolerance:
    case OperatorKind::WithinStdDev:
    case OperatorKind::BetweenPercentiles:
    case OperatorKind::DivergenceLessThan:
    case OperatorKind::CosineSimilarityAtLeast: return true;
    default: return false;
  }
}

OperatorKind parse_operator_name(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] != name) continue;
    const auto kind = static_cast<OperatorKind>(i);
    if (is_parameterized(kind)) {
      throw VelkError(VelkErrorKind::Validation,
                      "operator " + text::debug_quoted(name) + " is parameterized; use the full tagged form");
    }
    return kind;
  }
  throw VelkError(VelkErrorKind::Validation, "unknown operator discriminator: " + text::debug_quoted(name));
}

}  // namespace velk::spec
