#include "spec/verifier/drift_spec.hpp"

#include "base/variant/variant_table.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/verifier/reading.hpp"

namespace velk::spec {

using namespace velk::record;

bool is_feature_name(std::string_view name) noexcept { return is_valid_identifier(name, 1); }

std::string FeatureNameCodec::read(Source& source) {
  std::string name = read_text(source);
  if (!is_feature_name(name)) {
    source.fail_here("identifier must match [a-z][a-z0-9_-]{2,63}");
  }
  return name;
}

void FeatureNameCodec::write(Sink& sink, const std::string& name) { sink.string(name); }

std::vector<std::string> FeatureNamesCodec::read(Source& source) { return ListCodec<FeatureNameCodec>::read(source); }

void FeatureNamesCodec::write(Sink& sink, const std::vector<std::string>& names) {
  ListCodec<FeatureNameCodec>::write(sink, names);
}

std::uint32_t bin_count_of(const PsiBinningStrategy& strategy) noexcept {
  return std::visit([](const auto& binning) { return binning.n_bins; }, strategy);
}

std::string_view drift_method_name(DriftMethod method) noexcept {
  switch (method) {
    case DriftMethod::Psi: return "Psi";
    case DriftMethod::Spc: return "Spc";
    case DriftMethod::Custom: return "Custom";
  }
  return "";
}

std::string_view profile_kind_name(const DriftProfile& profile) noexcept {
  static constexpr auto kMethods =
      variant_table<DriftProfile>(variant_row<PsiProfile>(DriftMethod::Psi), variant_row<SpcProfile>(DriftMethod::Spc),
                                  variant_row<CustomProfile>(DriftMethod::Custom));
  return drift_method_name(kMethods[profile.index()]);
}

std::string_view signal_kind_name(const DriftSignal& signal) noexcept {
  return std::holds_alternative<DistributionSignal>(signal) ? "Distribution" : "Metric";
}

std::string_view condition_kind_name(const DriftCondition& condition) noexcept {
  static constexpr auto kNames = variant_table<DriftCondition>(
      variant_row<StatisticalCondition>("Statistical"), variant_row<AboveCondition>("Above"),
      variant_row<BelowCondition>("Below"), variant_row<OutsideCondition>("Outside"));
  return kNames[condition.index()];
}

const Enumeration<DriftMethod>& describe(Tag<DriftMethod>) {
  static const Enumeration<DriftMethod> spec(
      "DriftMethod", {{DriftMethod::Psi, "Psi"}, {DriftMethod::Spc, "Spc"}, {DriftMethod::Custom, "Custom"}},
      Positions::FromBuffered);
  return spec;
}

const RecordSpec& describe(Tag<EqualWidthBinning>) {
  static const RecordSpec spec("EqualWidth", Unknown::Ignore, {required<&EqualWidthBinning::n_bins>("n_bins")});
  return spec;
}
const RecordSpec& describe(Tag<QuantileBinning>) {
  static const RecordSpec spec("Quantile", Unknown::Ignore, {required<&QuantileBinning::n_bins>("n_bins")});
  return spec;
}
const UnionSpec& describe(Tag<PsiBinningStrategy>) {
  static const UnionSpec spec = UnionDecl<PsiBinningStrategy>::internally_tagged("PsiBinningStrategy", "kind")
                                    .struct_variant<EqualWidthBinning>("EqualWidth", "EqualWidth")
                                    .struct_variant<QuantileBinning>("Quantile", "Quantile");
  return spec;
}

const RecordSpec& describe(Tag<ChiSquareThreshold>) {
  static const RecordSpec spec("ChiSquare", Unknown::Ignore, {required<&ChiSquareThreshold::alpha>("alpha")});
  return spec;
}
const RecordSpec& describe(Tag<NormalThreshold>) {
  static const RecordSpec spec("Normal", Unknown::Ignore, {required<&NormalThreshold::alpha>("alpha")});
  return spec;
}
const RecordSpec& describe(Tag<FixedThreshold>) {
  static const RecordSpec spec("Fixed", Unknown::Ignore, {required<&FixedThreshold::value>("value")});
  return spec;
}
const UnionSpec& describe(Tag<PsiThreshold>) {
  static const UnionSpec spec = UnionDecl<PsiThreshold>::internally_tagged("PsiThreshold", "kind")
                                    .struct_variant<ChiSquareThreshold>("ChiSquare", "ChiSquare")
                                    .struct_variant<NormalThreshold>("Normal", "Normal")
                                    .struct_variant<FixedThreshold>("Fixed", "Fixed");
  return spec;
}

const RecordSpec& describe(Tag<PsiProfile>) {
  static const RecordSpec spec(
      "PsiProfile", Unknown::Ignore,
      {
          required<&PsiProfile::binning_strategy>("binning_strategy"),
          defaulted_unless_empty<&PsiProfile::categorical_features, FeatureNamesCodec>("categorical_features"),
          required<&PsiProfile::threshold>("threshold"),
      });
  return spec;
}
const RecordSpec& describe(Tag<SpcProfile>) {
  static const RecordSpec spec("SpcProfile", Unknown::Refuse, {required<&SpcProfile::sample_size>("sample_size")});
  return spec;
}
const RecordSpec& describe(Tag<CustomProfile>) {
  static const RecordSpec spec("CustomProfile", Unknown::Ignore,
                               {
                                   required<&CustomProfile::metric_name>("metric_name"),
                                   required<&CustomProfile::baseline_value>("baseline_value"),
                                   required<&CustomProfile::alert_threshold>("alert_threshold"),
                               });
  return spec;
}
const UnionSpec& describe(Tag<DriftProfile>) {
  static const UnionSpec spec = UnionDecl<DriftProfile>::internally_tagged("DriftProfile", "kind")
                                    .variant<PsiProfile>("Psi")
                                    .variant<SpcProfile>("Spc")
                                    .variant<CustomProfile>("Custom");
  return spec;
}

const RecordSpec& describe(Tag<DistributionSignal>) {
  static const RecordSpec spec("Distribution", Unknown::Ignore,
                               {
                                   required<&DistributionSignal::baseline_ref>("baseline_ref"),
                                   required<&DistributionSignal::features, FeatureNamesCodec>("features"),
                               });
  return spec;
}
const RecordSpec& describe(Tag<MetricSignal>) {
  static const RecordSpec spec("Metric", Unknown::Ignore, {required<&MetricSignal::name>("name")});
  return spec;
}
const UnionSpec& describe(Tag<DriftSignal>) {
  static const UnionSpec spec = UnionDecl<DriftSignal>::internally_tagged("DriftSignal", "kind")
                                    .struct_variant<DistributionSignal>("Distribution", "Distribution")
                                    .struct_variant<MetricSignal>("Metric", "Metric");
  return spec;
}

const RecordSpec& describe(Tag<AboveCondition>) {
  static const RecordSpec spec("Above", Unknown::Ignore, {required<&AboveCondition::limit>("limit")});
  return spec;
}
const RecordSpec& describe(Tag<BelowCondition>) {
  static const RecordSpec spec("Below", Unknown::Ignore, {required<&BelowCondition::limit>("limit")});
  return spec;
}
const RecordSpec& describe(Tag<OutsideCondition>) {
  static const RecordSpec spec(
      "Outside", Unknown::Ignore,
      {required<&OutsideCondition::lower>("lower"), required<&OutsideCondition::upper>("upper")});
  return spec;
}
const UnionSpec& describe(Tag<DriftCondition>) {
  static const UnionSpec spec = UnionDecl<DriftCondition>::internally_tagged("DriftCondition", "kind")
                                    .unit_variant<StatisticalCondition>("Statistical", "Statistical")
                                    .struct_variant<AboveCondition>("Above", "Above")
                                    .struct_variant<BelowCondition>("Below", "Below")
                                    .struct_variant<OutsideCondition>("Outside", "Outside");
  return spec;
}

const RecordSpec& describe(Tag<DriftSpec>) {
  static const RecordSpec spec("DriftSpec", Unknown::Refuse,
                               {
                                   optional<&DriftSpec::description>("description"),
                                   required<&DriftSpec::method>("method"),
                                   required<&DriftSpec::signal>("signal"),
                                   required<&DriftSpec::condition>("condition"),
                                   optional<&DriftSpec::profile>("profile"),
                               });
  return spec;
}

}  // namespace velk::spec
