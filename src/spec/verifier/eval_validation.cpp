#include "spec/verifier/eval_validation.hpp"

#include <re2/re2.h>
#include <string>

#include "base/json/float_text.hpp"
#include "base/text/debug.hpp"
#include "spec/verifier/eval_plan.hpp"

namespace velk::spec {

namespace {

[[noreturn]] void refuse_eval(std::string message) { throw VelkError(VelkErrorKind::Validation, std::move(message)); }

bool in_unit_interval(double value) { return value >= 0.0 && value <= 1.0; }

void validate_task_names(const TaskMap& tasks) {
  for (const auto& [name, task] : tasks) {
    const TaskId& id = task_id_of(task);
    if (id == name) continue;
    Json details = Json::object();
    details["field"] = "tasks";
    details["key"] = name.text();
    details["task_id"] = id.text();
    throw VelkError(VelkErrorKind::Validation,
                    "eval_spec.tasks key " + text::debug_quoted(name.text()) + " must match inner task id " +
                        text::debug_quoted(id.text()),
                    std::move(details));
  }
}

const std::string* regex_pattern_of(const ComparisonOperator& op) {
  const auto* parameterized = std::get_if<ParameterizedComparisonOperator>(&op);
  if (parameterized == nullptr) return nullptr;
  if (const auto* matches = std::get_if<MatchesRegexOperator>(parameterized)) return &matches->pattern;
  if (const auto* refuses = std::get_if<NotMatchesRegexOperator>(parameterized)) return &refuses->pattern;
  return nullptr;
}

void validate_regex(const std::string& pattern) {
  if (pattern.size() > kMaxRegexPatternLen) {
    refuse_eval("regex pattern length " + std::to_string(pattern.size()) + " exceeds MAX_REGEX_PATTERN_LEN 4096");
  }
  // The evaluation engine matches with RE2, so a pattern passes here exactly
  // when it can be matched there.
  RE2::Options options;
  options.set_log_errors(false);
  const RE2 compiled(pattern, options);
  if (!compiled.ok()) refuse_eval("regex pattern is invalid: " + compiled.error());
}

void validate_task(const EvalTask& task) {
  if (const auto* judge = std::get_if<LlmJudgeTask>(&task)) {
    if (const CardRef* card = named_card(judge->judge_ref); card != nullptr && card->kind != CardKind::Agent) {
      throw judge_ref_kind_error(card->kind);
    }
  }
  if (const auto& condition = condition_of(task)) validate_eval_condition(*condition);
  if (const std::string* pattern = regex_pattern_of(task_operator_of(task))) validate_regex(*pattern);
}

void validate_pass_gate(const EvalPassGate& gate) {
  const double* threshold = nullptr;
  if (const auto* overall = std::get_if<OverallPassRateGate>(&gate)) threshold = &overall->threshold;
  if (const auto* per_judge = std::get_if<PerJudgePassRateGate>(&gate)) threshold = &per_judge->threshold;
  if (threshold != nullptr && !in_unit_interval(*threshold)) {
    refuse_eval("eval_pass_gate threshold must be in [0.0, 1.0]; got " + json::f64_message_text(*threshold));
  }
}

}  // namespace

void validate_eval_condition(const EvalCondition& first) {
  if (first.subsequent) {
    std::size_t depth = 0;
    for (const EvalCondition* at = &first; at != nullptr; at = at->subsequent.get()) ++depth;
    if (depth > kMaxConditionDepth) {
      refuse_eval("eval_condition depth " + std::to_string(depth) + " exceeds max 16");
    }
  }
  for (const EvalCondition* at = &first; at != nullptr; at = at->subsequent.get()) {
    if (!at->combinator && at->subsequent) refuse_eval("eval_condition has subsequent without combinator");
    if (at->combinator && !at->subsequent) refuse_eval("eval_condition has combinator without subsequent");
  }
}

void validate_eval_sampling(const EvalSampling& sampling) {
  if (const auto* ratio = std::get_if<RatioSampling>(&sampling)) {
    if (!in_unit_interval(ratio->ratio)) {
      refuse_eval("eval_sampling.ratio must be in [0.0, 1.0]; got " + json::f64_message_text(ratio->ratio));
    }
  } else if (const auto* hash = std::get_if<HashBucketSampling>(&sampling)) {
    if (hash->modulus == 0) refuse_eval("eval_sampling.modulus must be >= 1");
    if (hash->bucket >= hash->modulus) {
      refuse_eval("eval_sampling.bucket " + std::to_string(hash->bucket) + " must be < modulus " +
                  std::to_string(hash->modulus));
    }
  } else if (std::get<EveryNthSampling>(sampling).n == 0) {
    refuse_eval("eval_sampling.n must be >= 1");
  }
}

void validate_eval_spec(const EvalSpec& spec) {
  if (spec.tasks.size() > kMaxEvalTasks) {
    refuse_eval("eval_spec.tasks count " + std::to_string(spec.tasks.size()) + " exceeds MAX_EVAL_TASKS 512");
  }
  validate_task_names(spec.tasks);
  static_cast<void>(build_eval_plan(spec.tasks));
  for (const auto& entry : spec.tasks) validate_task(entry.second);
  if (spec.dataset) {
    if (const CardRef* card = named_card(*spec.dataset); card != nullptr && card->kind != CardKind::Data) {
      throw dataset_ref_kind_error(card->kind);
    }
  }
  if (spec.pass_gate) validate_pass_gate(*spec.pass_gate);
  if (spec.sampling) validate_eval_sampling(*spec.sampling);
}

}  // namespace velk::spec
