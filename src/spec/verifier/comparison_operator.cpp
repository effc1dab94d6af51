#include "spec/verifier/comparison_operator.hpp"

#include <cmath>

#include "base/json/float_text.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/messages.hpp"
#include "base/variant/variant_table.hpp"
#include "spec/common/machine_size_codec.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/verifier/operator_member_names.hpp"

namespace velk::spec {

using namespace velk::record;

const Enumeration<JsonValueType>& describe(Tag<JsonValueType>) {
  static const Enumeration<JsonValueType> spec("JsonValueType",
                                               {{JsonValueType::Null, "null"},
                                                {JsonValueType::Bool, "bool"},
                                                {JsonValueType::Number, "number"},
                                                {JsonValueType::String, "string"},
                                                {JsonValueType::Array, "array"},
                                                {JsonValueType::Object, "object"}},
                                               Positions::FromBuffered);
  return spec;
}

const Enumeration<DivergenceMetric>& describe(Tag<DivergenceMetric>) {
  static const Enumeration<DivergenceMetric> spec(
      "DivergenceMetric",
      {{DivergenceMetric::Kl, "kl"}, {DivergenceMetric::Js, "js"}, {DivergenceMetric::Wasserstein, "wasserstein"}},
      Positions::FromBuffered);
  return spec;
}

OperatorFloat::OperatorFloat(double value) : value_(value) {
  if (!std::isfinite(value)) {
    throw VelkError(VelkErrorKind::Validation,
                    "operator parameter must be a finite number, got " + json::f64_found_text(value));
  }
}

OperatorFloat OperatorFloatCodec::read(Source& source) {
  const double value = Codec<double>::read(source);
  if (!std::isfinite(value)) {
    source.fail_here(invalid_value("floating point `" + json::f64_found_text(value) + "`", "a finite number"));
  }
  return value;
}

void OperatorFloatCodec::write(Sink& sink, OperatorFloat value) { sink.double_float(value); }

namespace {

template <typename Range>
RecordSpec range_spec(std::string_view name) {
  return RecordSpec(name, Unknown::Refuse,
                    {required<&Range::min, OperatorFloatCodec>("min"), required<&Range::max, OperatorFloatCodec>("max"),
                     required<&Range::inclusive>("inclusive")});
}

}  // namespace

const RecordSpec& describe(Tag<InRangeOperator>) {
  static const RecordSpec spec = range_spec<InRangeOperator>("InRange");
  return spec;
}
const RecordSpec& describe(Tag<NotInRangeOperator>) {
  static const RecordSpec spec = range_spec<NotInRangeOperator>("NotInRange");
  return spec;
}
const RecordSpec& describe(Tag<ApproximatelyEqualsOperator>) {
  static const RecordSpec spec =
      RecordSpec("ApproximatelyEquals", Unknown::Refuse,
                 {required<&ApproximatelyEqualsOperator::tolerance, OperatorFloatCodec>("tolerance")})
          .with_member_name_check(&check_tolerance_member_name);
  return spec;
}
const RecordSpec& describe(Tag<MatchesRegexOperator>) {
  static const RecordSpec spec("MatchesRegex", Unknown::Refuse, {required<&MatchesRegexOperator::pattern>("pattern")});
  return spec;
}
const RecordSpec& describe(Tag<NotMatchesRegexOperator>) {
  static const RecordSpec spec("NotMatchesRegex", Unknown::Refuse,
                               {required<&NotMatchesRegexOperator::pattern>("pattern")});
  return spec;
}
const RecordSpec& describe(Tag<HasMinLengthOperator>) {
  static const RecordSpec spec =
      RecordSpec("HasMinLength", Unknown::Refuse, {required<&HasMinLengthOperator::min, MachineSizeCodec>("min")})
          .with_member_name_check(&check_min_member_name);
  return spec;
}
const RecordSpec& describe(Tag<HasMaxLengthOperator>) {
  static const RecordSpec spec("HasMaxLength", Unknown::Refuse,
                               {required<&HasMaxLengthOperator::max, MachineSizeCodec>("max")});
  return spec;
}
const RecordSpec& describe(Tag<LengthOperator>) {
  static const RecordSpec spec =
      RecordSpec("Length", Unknown::Refuse, {required<&LengthOperator::expected, MachineSizeCodec>("expected")})
          .with_member_name_check(&check_expected_member_name);
  return spec;
}
const RecordSpec& describe(Tag<LengthGreaterThanOperator>) {
  static const RecordSpec spec = RecordSpec("LengthGreaterThan", Unknown::Refuse,
                                            {required<&LengthGreaterThanOperator::min, MachineSizeCodec>("min")})
                                     .with_member_name_check(&check_min_member_name);
  return spec;
}
const RecordSpec& describe(Tag<LengthLessThanOperator>) {
  static const RecordSpec spec("LengthLessThan", Unknown::Refuse,
                               {required<&LengthLessThanOperator::max, MachineSizeCodec>("max")});
  return spec;
}
const RecordSpec& describe(Tag<IsTypeOperator>) {
  static const RecordSpec spec =
      RecordSpec("IsType", Unknown::Refuse, {required<&IsTypeOperator::expected>("expected")})
          .with_member_name_check(&check_expected_member_name);
  return spec;
}
const RecordSpec& describe(Tag<WithinAbsToleranceOperator>) {
  static const RecordSpec spec =
      RecordSpec("WithinAbsTolerance", Unknown::Refuse,
                 {required<&WithinAbsToleranceOperator::tolerance, OperatorFloatCodec>("tolerance")})
          .with_member_name_check(&check_tolerance_member_name);
  return spec;
}
const RecordSpec& describe(Tag<WithinPctToleranceOperator>) {
  static const RecordSpec spec("WithinPctTolerance", Unknown::Refuse,
                               {required<&WithinPctToleranceOperator::pct, OperatorFloatCodec>("pct")});
  return spec;
}
const RecordSpec& describe(Tag<WithinStdDevOperator>) {
  static const RecordSpec spec("WithinStdDev", Unknown::Refuse,
                               {required<&WithinStdDevOperator::sigma, OperatorFloatCodec>("sigma"),
                                required<&WithinStdDevOperator::mean, OperatorFloatCodec>("mean"),
                                required<&WithinStdDevOperator::std_dev, OperatorFloatCodec>("std_dev")});
  return spec;
}
const RecordSpec& describe(Tag<BetweenPercentilesOperator>) {
  static const RecordSpec spec("BetweenPercentiles", Unknown::Refuse,
                               {required<&BetweenPercentilesOperator::lower_pct, OperatorFloatCodec>("lower_pct"),
                                required<&BetweenPercentilesOperator::upper_pct, OperatorFloatCodec>("upper_pct")});
  return spec;
}
const RecordSpec& describe(Tag<DivergenceLessThanOperator>) {
  static const RecordSpec spec("DivergenceLessThan", Unknown::Refuse,
                               {required<&DivergenceLessThanOperator::metric>("metric"),
                                required<&DivergenceLessThanOperator::threshold, OperatorFloatCodec>("threshold")});
  return spec;
}
const RecordSpec& describe(Tag<CosineSimilarityAtLeastOperator>) {
  static const RecordSpec spec(
      "CosineSimilarityAtLeast", Unknown::Refuse,
      {required<&CosineSimilarityAtLeastOperator::threshold, OperatorFloatCodec>("threshold")});
  return spec;
}

const UnionSpec& describe(Tag<ParameterizedComparisonOperator>) {
  using Op = ParameterizedComparisonOperator;
  static const UnionSpec spec =
      UnionDecl<Op>::internally_tagged("ParameterizedComparisonOperator", "kind")
          .struct_variant<InRangeOperator>("in_range", "InRange")
          .struct_variant<NotInRangeOperator>("not_in_range", "NotInRange")
          .struct_variant<ApproximatelyEqualsOperator>("approximately_equals", "ApproximatelyEquals")
          .struct_variant<MatchesRegexOperator>("matches_regex", "MatchesRegex")
          .struct_variant<NotMatchesRegexOperator>("not_matches_regex", "NotMatchesRegex")
          .struct_variant<HasMinLengthOperator>("has_min_length", "HasMinLength")
          .struct_variant<HasMaxLengthOperator>("has_max_length", "HasMaxLength")
          .struct_variant<LengthOperator>("length", "Length")
          .struct_variant<LengthGreaterThanOperator>("length_greater_than", "LengthGreaterThan")
          .struct_variant<LengthLessThanOperator>("length_less_than", "LengthLessThan")
          .struct_variant<IsTypeOperator>("is_type", "IsType")
          .struct_variant<WithinAbsToleranceOperator>("within_abs_tolerance", "WithinAbsTolerance")
          .struct_variant<WithinPctToleranceOperator>("within_pct_tolerance", "WithinPctTolerance")
          .struct_variant<WithinStdDevOperator>("within_std_dev", "WithinStdDev")
          .struct_variant<BetweenPercentilesOperator>("between_percentiles", "BetweenPercentiles")
          .struct_variant<DivergenceLessThanOperator>("divergence_less_than", "DivergenceLessThan")
          .struct_variant<CosineSimilarityAtLeastOperator>("cosine_similarity_at_least", "CosineSimilarityAtLeast");
  return spec;
}

namespace {

// The kind of each parameterized operator.
constexpr auto kParameterizedKinds = variant_table<ParameterizedComparisonOperator>(
    variant_row<InRangeOperator>(OperatorKind::InRange), variant_row<NotInRangeOperator>(OperatorKind::NotInRange),
    variant_row<ApproximatelyEqualsOperator>(OperatorKind::ApproximatelyEquals),
    variant_row<MatchesRegexOperator>(OperatorKind::MatchesRegex),
    variant_row<NotMatchesRegexOperator>(OperatorKind::NotMatchesRegex),
    variant_row<HasMinLengthOperator>(OperatorKind::HasMinLength),
    variant_row<HasMaxLengthOperator>(OperatorKind::HasMaxLength), variant_row<LengthOperator>(OperatorKind::Length),
    variant_row<LengthGreaterThanOperator>(OperatorKind::LengthGreaterThan),
    variant_row<LengthLessThanOperator>(OperatorKind::LengthLessThan),
    variant_row<IsTypeOperator>(OperatorKind::IsType),
    variant_row<WithinAbsToleranceOperator>(OperatorKind::WithinAbsTolerance),
    variant_row<WithinPctToleranceOperator>(OperatorKind::WithinPctTolerance),
    variant_row<WithinStdDevOperator>(OperatorKind::WithinStdDev),
    variant_row<BetweenPercentilesOperator>(OperatorKind::BetweenPercentiles),
    variant_row<DivergenceLessThanOperator>(OperatorKind::DivergenceLessThan),
    variant_row<CosineSimilarityAtLeastOperator>(OperatorKind::CosineSimilarityAtLeast));
}  // namespace

OperatorKind operator_kind_of(const ParameterizedComparisonOperator& op) noexcept {
  return kParameterizedKinds[op.index()];
}

OperatorKind operator_kind_of(const ComparisonOperator& op) noexcept {
  if (const auto* plain = std::get_if<OperatorKind>(&op)) return *plain;
  return operator_kind_of(std::get<ParameterizedComparisonOperator>(op));
}

ParameterizedComparisonOperator read_parameterized_operator(Source& source) {
  return Codec<ParameterizedComparisonOperator>::read(source);
}

ParameterizedComparisonOperator parameterized_operator_from_json_value(const Json& value) {
  return read_from_value<ParameterizedComparisonOperator>(value);
}

ComparisonOperator read_task_operator(Source& source) {
  switch (source.peek()) {
    case Kind::String: {
      const std::string name = source.take_string();
      try {
        return parse_operator_name(name);
      } catch (const VelkError& error) {
        source.fail_here(error.text());
      }
    }
    case Kind::Object: return read_parameterized_operator(source);
    default: {
      const Json value = source.take_json();
      source.fail_here("operator must be a scalar discriminator or parameterized object; got " +
                       json::compact_json_text(value));
    }
  }
}

void ComparisonOperatorCodec::write(Sink& sink, const ComparisonOperator& op) {
  if (const auto* plain = std::get_if<OperatorKind>(&op)) {
    sink.string(operator_kind_name(*plain));
  } else {
    Codec<ParameterizedComparisonOperator>::write(sink, std::get<ParameterizedComparisonOperator>(op));
  }
}

}  // namespace velk::spec
