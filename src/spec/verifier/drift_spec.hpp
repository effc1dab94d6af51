#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/common/ref.hpp"

namespace velk::spec {

// The statistical method of a drift check.
enum class DriftMethod { Psi, Spc, Custom };

// A feature name: the identifier rule with minimum length 1 (1 to 64
// characters: a lowercase ASCII letter, then lowercase letters, digits, "_"
// or "-").
bool is_feature_name(std::string_view name) noexcept;

// A feature name under the rule above, refused with the rule's usual message.
struct FeatureNameCodec {
  static std::string read(record::Source& source);
  static void write(record::Sink& sink, const std::string& name);
};

// A list of feature names, each under the rule above.
struct FeatureNamesCodec {
  static std::vector<std::string> read(record::Source& source);
  static void write(record::Sink& sink, const std::vector<std::string>& names);
};

// PSI profile parts.
struct EqualWidthBinning {
  std::uint32_t n_bins = 0;
  friend bool operator==(const EqualWidthBinning&, const EqualWidthBinning&) = default;
};
struct QuantileBinning {
  std::uint32_t n_bins = 0;
  friend bool operator==(const QuantileBinning&, const QuantileBinning&) = default;
};
struct PsiBinningStrategy : std::variant<EqualWidthBinning, QuantileBinning> {
  using variant::variant;
};
std::uint32_t bin_count_of(const PsiBinningStrategy& strategy) noexcept;

struct ChiSquareThreshold {
  double alpha = 0;
  friend bool operator==(const ChiSquareThreshold&, const ChiSquareThreshold&) = default;
};
struct NormalThreshold {
  double alpha = 0;
  friend bool operator==(const NormalThreshold&, const NormalThreshold&) = default;
};
struct FixedThreshold {
  double value = 0;
  friend bool operator==(const FixedThreshold&, const FixedThreshold&) = default;
};
struct PsiThreshold : std::variant<ChiSquareThreshold, NormalThreshold, FixedThreshold> {
  using variant::variant;
};

struct PsiProfile {
  PsiBinningStrategy binning_strategy;
  std::vector<std::string> categorical_features;
  PsiThreshold threshold;
  friend bool operator==(const PsiProfile&, const PsiProfile&) = default;
};
struct SpcProfile {
  std::uint32_t sample_size = 0;
  friend bool operator==(const SpcProfile&, const SpcProfile&) = default;
};
struct CustomProfile {
  std::string metric_name;
  double baseline_value = 0;
  double alert_threshold = 0;
  friend bool operator==(const CustomProfile&, const CustomProfile&) = default;
};

// The parameters of the method; its alternatives follow DriftMethod.
struct DriftProfile : std::variant<PsiProfile, SpcProfile, CustomProfile> {
  using variant::variant;
};

// The watched quantity.
struct DistributionSignal {
  Ref baseline_ref;
  std::vector<std::string> features;
  friend bool operator==(const DistributionSignal&, const DistributionSignal&) = default;
};
struct MetricSignal {
  std::string name;
  friend bool operator==(const MetricSignal&, const MetricSignal&) = default;
};
struct DriftSignal : std::variant<DistributionSignal, MetricSignal> {
  using variant::variant;
};

// When the watched value counts as drift.
struct StatisticalCondition {
  friend bool operator==(const StatisticalCondition&, const StatisticalCondition&) = default;
};
struct AboveCondition {
  double limit = 0;
  friend bool operator==(const AboveCondition&, const AboveCondition&) = default;
};
struct BelowCondition {
  double limit = 0;
  friend bool operator==(const BelowCondition&, const BelowCondition&) = default;
};
struct OutsideCondition {
  double lower = 0;
  double upper = 0;
  friend bool operator==(const OutsideCondition&, const OutsideCondition&) = default;
};
struct DriftCondition : std::variant<StatisticalCondition, AboveCondition, BelowCondition, OutsideCondition> {
  using variant::variant;
};

// The body of a drift verifier.
struct DriftSpec {
  std::optional<std::string> description;
  DriftMethod method = DriftMethod::Psi;
  DriftSignal signal;
  DriftCondition condition;
  std::optional<DriftProfile> profile;
  friend bool operator==(const DriftSpec&, const DriftSpec&) = default;
};

// Names as written in documents and messages.
std::string_view drift_method_name(DriftMethod method) noexcept;
std::string_view profile_kind_name(const DriftProfile& profile) noexcept;
std::string_view signal_kind_name(const DriftSignal& signal) noexcept;
std::string_view condition_kind_name(const DriftCondition& condition) noexcept;

const record::Enumeration<DriftMethod>& describe(record::Tag<DriftMethod>);
const record::RecordSpec& describe(record::Tag<EqualWidthBinning>);
const record::RecordSpec& describe(record::Tag<QuantileBinning>);
const record::UnionSpec& describe(record::Tag<PsiBinningStrategy>);
const record::RecordSpec& describe(record::Tag<ChiSquareThreshold>);
const record::RecordSpec& describe(record::Tag<NormalThreshold>);
const record::RecordSpec& describe(record::Tag<FixedThreshold>);
const record::UnionSpec& describe(record::Tag<PsiThreshold>);
const record::RecordSpec& describe(record::Tag<PsiProfile>);
const record::RecordSpec& describe(record::Tag<SpcProfile>);
const record::RecordSpec& describe(record::Tag<CustomProfile>);
const record::UnionSpec& describe(record::Tag<DriftProfile>);
const record::RecordSpec& describe(record::Tag<DistributionSignal>);
const record::RecordSpec& describe(record::Tag<MetricSignal>);
const record::UnionSpec& describe(record::Tag<DriftSignal>);
const record::RecordSpec& describe(record::Tag<AboveCondition>);
const record::RecordSpec& describe(record::Tag<BelowCondition>);
const record::RecordSpec& describe(record::Tag<OutsideCondition>);
const record::UnionSpec& describe(record::Tag<DriftCondition>);
const record::RecordSpec& describe(record::Tag<DriftSpec>);

}  // namespace velk::spec
