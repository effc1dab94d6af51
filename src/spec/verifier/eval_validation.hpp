#pragma once

#include "spec/verifier/eval_condition.hpp"
#include "spec/verifier/eval_options.hpp"
#include "spec/verifier/eval_spec.hpp"

namespace velk::spec {

inline constexpr std::size_t kMaxEvalTasks = 512;
inline constexpr std::size_t kMaxConditionDepth = 16;
inline constexpr std::size_t kMaxRegexPatternLen = 4096;

// Checks what only the whole spec shows, in a fixed order, and throws the
// first failure: a VelkError, or the EvalPlanError of the task plan
// unchanged.
void validate_eval_spec(const EvalSpec& spec);

// The depth and the combinator pairing of a condition chain (VelkError).
void validate_eval_condition(const EvalCondition& first);

// The bounds of a sampling rule (VelkError).
void validate_eval_sampling(const EvalSampling& sampling);

}  // namespace velk::spec
