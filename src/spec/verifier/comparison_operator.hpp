#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "spec/verifier/operator_kind.hpp"

namespace velk::spec {

// Parameters of the operators that carry them.

enum class JsonValueType { Null, Bool, Number, String, Array, Object };

// A float parameter of an operator. The written form has no text for NaN or
// the infinities (it writes null, which no reader takes back), so only
// finite values are taken: building one from any other throws a
// VELK_SPEC_400_VALIDATION VelkError, and reading one is refused.
class OperatorFloat {
 public:
  constexpr OperatorFloat() = default;
  OperatorFloat(double value);  // NOLINT(google-explicit-constructor)

  constexpr operator double() const noexcept { return value_; }  // NOLINT(google-explicit-constructor)

 private:
  double value_ = 0;
};

struct OperatorFloatCodec {
  static OperatorFloat read(record::Source& source);
  static void write(record::Sink& sink, OperatorFloat value);
};
enum class DivergenceMetric { Kl, Js, Wasserstein };

struct RangeParameters {
  OperatorFloat min;
  OperatorFloat max;
  bool inclusive = false;
  friend bool operator==(const RangeParameters&, const RangeParameters&) = default;
};
struct InRangeOperator : RangeParameters {};
struct NotInRangeOperator : RangeParameters {};
struct ApproximatelyEqualsOperator {
  OperatorFloat tolerance;
  friend bool operator==(const ApproximatelyEqualsOperator&, const ApproximatelyEqualsOperator&) = default;
};
struct MatchesRegexOperator {
  std::string pattern;
  friend bool operator==(const MatchesRegexOperator&, const MatchesRegexOperator&) = default;
};
struct NotMatchesRegexOperator {
  std::string pattern;
  friend bool operator==(const NotMatchesRegexOperator&, const NotMatchesRegexOperator&) = default;
};
struct HasMinLengthOperator {
  std::uint64_t min = 0;
  friend bool operator==(const HasMinLengthOperator&, const HasMinLengthOperator&) = default;
};
struct HasMaxLengthOperator {
  std::uint64_t max = 0;
  friend bool operator==(const HasMaxLengthOperator&, const HasMaxLengthOperator&) = default;
};
struct LengthOperator {
  std::uint64_t expected = 0;
  friend bool operator==(const LengthOperator&, const LengthOperator&) = default;
};
struct LengthGreaterThanOperator {
  std::uint64_t min = 0;
  friend bool operator==(const LengthGreaterThanOperator&, const LengthGreaterThanOperator&) = default;
};
struct LengthLessThanOperator {
  std::uint64_t max = 0;
  friend bool operator==(const LengthLessThanOperator&, const LengthLessThanOperator&) = default;
};
struct IsTypeOperator {
  JsonValueType expected = JsonValueType::Null;
  friend bool operator==(const IsTypeOperator&, const IsTypeOperator&) = default;
};
struct WithinAbsToleranceOperator {
  OperatorFloat tolerance;
  friend bool operator==(const WithinAbsToleranceOperator&, const WithinAbsToleranceOperator&) = default;
};
struct WithinPctToleranceOperator {
  OperatorFloat pct;
  friend bool operator==(const WithinPctToleranceOperator&, const WithinPctToleranceOperator&) = default;
};
struct WithinStdDevOperator {
  OperatorFloat sigma;
  OperatorFloat mean;
  OperatorFloat std_dev;
  friend bool operator==(const WithinStdDevOperator&, const WithinStdDevOperator&) = default;
};
struct BetweenPercentilesOperator {
  OperatorFloat lower_pct;
  OperatorFloat upper_pct;
  friend bool operator==(const BetweenPercentilesOperator&, const BetweenPercentilesOperator&) = default;
};
struct DivergenceLessThanOperator {
  DivergenceMetric metric = DivergenceMetric::Kl;
  OperatorFloat threshold;
  friend bool operator==(const DivergenceLessThanOperator&, const DivergenceLessThanOperator&) = default;
};
struct CosineSimilarityAtLeastOperator {
  OperatorFloat threshold;
  friend bool operator==(const CosineSimilarityAtLeastOperator&, const CosineSimilarityAtLeastOperator&) = default;
};

// An operator with its parameters, tagged by "kind" inside the object. The
// alternatives stand in the order of their OperatorKind.
struct ParameterizedComparisonOperator
    : std::variant<InRangeOperator, NotInRangeOperator, ApproximatelyEqualsOperator, MatchesRegexOperator,
                   NotMatchesRegexOperator, HasMinLengthOperator, HasMaxLengthOperator, LengthOperator,
                   LengthGreaterThanOperator, LengthLessThanOperator, IsTypeOperator, WithinAbsToleranceOperator,
                   WithinPctToleranceOperator, WithinStdDevOperator, BetweenPercentilesOperator,
                   DivergenceLessThanOperator, CosineSimilarityAtLeastOperator> {
  using variant::variant;
};

OperatorKind operator_kind_of(const ParameterizedComparisonOperator& op) noexcept;

// The operator of a task or condition: a plain kind, or a parameterized
// operator.
struct ComparisonOperator : std::variant<OperatorKind, ParameterizedComparisonOperator> {
  using variant::variant;
};

OperatorKind operator_kind_of(const ComparisonOperator& op) noexcept;

// Reads an `operator` member: a text names a plain operator, an object is a
// parameterized operator, anything else is refused.
ComparisonOperator read_task_operator(record::Source& source);
ParameterizedComparisonOperator read_parameterized_operator(record::Source& source);

// A parameterized operator from a JSON object already read whole (a member
// given twice in its text holds its last value). Throws the reader's
// ReadError, without a place.
ParameterizedComparisonOperator parameterized_operator_from_json_value(const Json& value);

struct ComparisonOperatorCodec {
  static ComparisonOperator read(record::Source& source) { return read_task_operator(source); }
  static void write(record::Sink& sink, const ComparisonOperator& op);
};

const record::Enumeration<JsonValueType>& describe(record::Tag<JsonValueType>);
const record::Enumeration<DivergenceMetric>& describe(record::Tag<DivergenceMetric>);
const record::RecordSpec& describe(record::Tag<InRangeOperator>);
const record::RecordSpec& describe(record::Tag<NotInRangeOperator>);
const record::RecordSpec& describe(record::Tag<ApproximatelyEqualsOperator>);
const record::RecordSpec& describe(record::Tag<MatchesRegexOperator>);
const record::RecordSpec& describe(record::Tag<NotMatchesRegexOperator>);
const record::RecordSpec& describe(record::Tag<HasMinLengthOperator>);
const record::RecordSpec& describe(record::Tag<HasMaxLengthOperator>);
const record::RecordSpec& describe(record::Tag<LengthOperator>);
const record::RecordSpec& describe(record::Tag<LengthGreaterThanOperator>);
const record::RecordSpec& describe(record::Tag<LengthLessThanOperator>);
const record::RecordSpec& describe(record::Tag<IsTypeOperator>);
const record::RecordSpec& describe(record::Tag<WithinAbsToleranceOperator>);
const record::RecordSpec& describe(record::Tag<WithinPctToleranceOperator>);
const record::RecordSpec& describe(record::Tag<WithinStdDevOperator>);
const record::RecordSpec& describe(record::Tag<BetweenPercentilesOperator>);
const record::RecordSpec& describe(record::Tag<DivergenceLessThanOperator>);
const record::RecordSpec& describe(record::Tag<CosineSimilarityAtLeastOperator>);
const record::UnionSpec& describe(record::Tag<ParameterizedComparisonOperator>);

}  // namespace velk::spec
