#include "zorv/operators/distribution_operators.hpp"

#include <array>
#include <cmath>
#include <optional>

#include "base/json/json_writer.hpp"
#include "zorv/operators/value_rules.hpp"

namespace velk::zorv {

using spec::DivergenceMetric;
using spec::OperatorKind;

namespace {

constexpr double kEpsilon = 1e-12;

std::optional<EvalError> non_numeric_entry(OperatorKind kind, std::string_view label, const Json& vector) {
  for (const Json& entry : vector) {
    if (!entry.is_number()) {
      return config_error(kind,
                          std::string(label) + " vector contains non-numeric entry: " + json::compact_json_text(entry));
    }
  }
  return std::nullopt;
}

// The checks both operators make, in order: two arrays, equal lengths,
// numeric entries of the observed then the expected vector.
std::optional<EvalError> check_vectors(OperatorKind kind, const Json& observed, const Json& expected) {
  if (!observed.is_array() || !expected.is_array()) {
    return kind_mismatch(kind, value_kind_name(observed), value_kind_name(expected));
  }
  if (observed.size() != expected.size()) {
    return config_error(kind, "vector lengths differ: observed " + std::to_string(observed.size()) + ", expected " +
                                  std::to_string(expected.size()));
  }
  if (auto error = non_numeric_entry(kind, "observed", observed)) return error;
  return non_numeric_entry(kind, "expected", expected);
}

// One term of KLe(x, y).
double kl_term(double x, double y) { return (x + kEpsilon) * std::log((x + kEpsilon) / (y + kEpsilon)); }

double divergence(DivergenceMetric metric, const Json& observed, const Json& expected) {
  double sum = 0;
  double observed_to_mid = 0;
  double expected_to_mid = 0;
  double running_observed = 0;
  double running_expected = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const double o = number_as_float(observed[i]);
    const double e = number_as_float(expected[i]);
    switch (metric) {
      case DivergenceMetric::Kl: sum += kl_term(o, e); break;
      case DivergenceMetric::Js: {
        const double m = (o + e) * 0.5;
        observed_to_mid += kl_term(o, m);
        expected_to_mid += kl_term(e, m);
        break;
      }
      case DivergenceMetric::Wasserstein:
        running_observed += o;
        running_expected += e;
        sum += std::fabs(running_observed - running_expected);
        break;
    }
  }
  if (metric == DivergenceMetric::Js) return 0.5 * observed_to_mid + 0.5 * expected_to_mid;
  return sum;
}

constexpr std::array<std::string_view, 3> kMetricWireNames = {"kl", "js", "wasserstein"};

}  // namespace

OperatorOutcome divergence_less_than(const spec::DivergenceLessThanOperator& op, const Json& actual,
                                     const Json& expected) {
  const OperatorKind kind = OperatorKind::DivergenceLessThan;
  if (auto error = check_vectors(kind, actual, expected)) return std::move(*error);
  if (actual.empty()) return config_error(kind, "distribution vectors must be non-empty");
  const double d = divergence(op.metric, actual, expected);
  Json reported = Json::object();
  reported["metric"] = kMetricWireNames[static_cast<std::size_t>(op.metric)];
  reported["threshold"] = float_report(op.threshold);
  return OperatorVerdict{float_report(d), std::move(reported), d < op.threshold};
}

OperatorOutcome cosine_similarity_at_least(const spec::CosineSimilarityAtLeastOperator& op, const Json& actual,
                                           const Json& expected) {
  const OperatorKind kind = OperatorKind::CosineSimilarityAtLeast;
  if (auto error = check_vectors(kind, actual, expected)) return std::move(*error);
  double dot = 0;
  double observed_squares = 0;
  double expected_squares = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const double o = number_as_float(actual[i]);
    const double e = number_as_float(expected[i]);
    dot += o * e;
    observed_squares += o * o;
    expected_squares += e * e;
  }
  const double similarity = observed_squares == 0 || expected_squares == 0
                                ? 0.0
                                : dot / (std::sqrt(observed_squares) * std::sqrt(expected_squares));
  Json reported = Json::object();
  reported["threshold"] = float_report(op.threshold);
  return OperatorVerdict{float_report(similarity), std::move(reported), similarity >= op.threshold};
}

}  // namespace velk::zorv
