#pragma once

#include "base/value/json.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "zorv/operators/operator_verdict.hpp"

namespace velk::zorv {

// The observed vector (the actual) against the expected vector: a
// divergence below the threshold, or a cosine similarity at least the
// threshold. Entries are used as given, without normalising.
OperatorOutcome divergence_less_than(const spec::DivergenceLessThanOperator& op, const Json& actual,
                                     const Json& expected);
OperatorOutcome cosine_similarity_at_least(const spec::CosineSimilarityAtLeastOperator& op, const Json& actual,
                                           const Json& expected);

}  // namespace velk::zorv
