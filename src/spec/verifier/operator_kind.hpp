#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velk::spec {

// The comparison operators of eval tasks and conditions, in their fixed
// order. Seventeen of them carry parameters (see is_parameterized).
enum class OperatorKind : std::uint8_t {
  Equals,
  NotEquals,
  GreaterThan,
  GreaterThanOrEquals,
  LessThan,
  LessThanOrEquals,
  InRange,
  NotInRange,
  ApproximatelyEquals,
  IsPositive,
  IsNegative,
  IsZero,
  Contains,
  NotContains,
  ContainsIgnoreCase,
  StartsWith,
  EndsWith,
  MatchesRegex,
  NotMatchesRegex,
  IsEmail,
  IsUrl,
  IsUuid,
  IsIpv4,
  IsIpv6,
  HasMinLength,
  HasMaxLength,
  IsJson,
  In,
  NotIn,
  IsSubset,
  IsSuperset,
  IsDisjoint,
  AllOf,
  AnyOf,
  NoneOf,
  IsEmpty,
  IsNonEmpty,
  Length,
  LengthGreaterThan,
  LengthLessThan,
  UniqueValues,
  IsTruthy,
  IsFalsy,
  IsNull,
  IsNotNull,
  IsType,
  IsString,
  IsNumber,
  IsBoolean,
  IsObject,
  WithinAbsTolerance,
  WithinPctTolerance,
  WithinStdDev,
  BetweenPercentiles,
  DivergenceLessThan,
  CosineSimilarityAtLeast,
};

inline constexpr std::size_t kOperatorKindCount = 56;

// The wire name ("equals", "cosine_similarity_at_least").
std::string_view operator_kind_name(OperatorKind kind) noexcept;

bool is_parameterized(OperatorKind kind) noexcept;

// The plain operator named `name` (exact, case-sensitive). A parameterized
// or unknown name throws a VELK_SPEC_400_VALIDATION VelkError.
OperatorKind parse_operator_name(std::string_view name);

}  // namespace velk::spec
