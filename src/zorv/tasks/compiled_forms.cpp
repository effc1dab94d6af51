#include "zorv/tasks/compiled_forms.hpp"

#include <utility>

#include "zorv/jsonpath/path_extraction.hpp"

namespace velk::zorv {

namespace {

// The pattern of a regular-expression operator, with its kind: the key of
// its compiled form; none for every other operator.
std::optional<std::string> pattern_key(const spec::ComparisonOperator& op) {
  const auto* parameterized = std::get_if<spec::ParameterizedComparisonOperator>(&op);
  if (parameterized == nullptr) return std::nullopt;
  if (const auto* matches = std::get_if<spec::MatchesRegexOperator>(parameterized)) return "+" + matches->pattern;
  if (const auto* refuses = std::get_if<spec::NotMatchesRegexOperator>(parameterized)) return "-" + refuses->pattern;
  return std::nullopt;
}

template <class Link>
void for_each_condition_link(const std::optional<spec::EvalCondition>& condition, const Link& link) {
  for (const spec::EvalCondition* at = condition ? &*condition : nullptr; at != nullptr; at = at->subsequent.get()) {
    link(*at);
  }
}

}  // namespace

CompiledForms::CompiledForms(const spec::TaskMap& tasks) {
  for (const auto& [key, task] : tasks) {
    add_operator(spec::task_operator_of(task));
    for_each_condition_link(spec::condition_of(task), [&](const spec::EvalCondition& link) {
      add_path(link.path);
      add_operator(link.op);
    });
    std::visit(
        [&](const auto& kind) {
          using Kind = std::decay_t<decltype(kind)>;
          if constexpr (std::is_same_v<Kind, spec::AssertionTask>) {
            if (kind.context_path) add_path(*kind.context_path);
            if (kind.item_context_path) add_path(*kind.item_context_path);
          } else if constexpr (std::is_same_v<Kind, spec::LlmJudgeTask>) {
            if (kind.context_path) add_path(*kind.context_path);
          } else if constexpr (std::is_same_v<Kind, spec::TraceAssertionTask>) {
            add_path(kind.span_selector);
          } else {
            add_path(kind.workflow_field_path);
          }
        },
        static_cast<const spec::EvalTask::variant&>(task));
  }
}

void CompiledForms::add_path(const std::string& path) {
  if (!paths_.contains(path)) paths_.emplace(path, CompiledJsonPath(path));
}

void CompiledForms::add_operator(const spec::ComparisonOperator& op) {
  if (std::optional<std::string> key = pattern_key(op); key && !patterns_.contains(*key)) {
    patterns_.emplace(std::move(*key), CompiledOperator(op));
  }
}

EvalResult<Json> CompiledForms::extract(const Json& document, const std::string& path, const spec::TaskId& task) const {
  const auto found = paths_.find(path);
  return found == paths_.end() ? extract_path(document, path, task) : extract_path(document, found->second, task);
}

EvalResult<PathValue> CompiledForms::select(const Json& document, const std::string& path,
                                            const spec::TaskId& task) const {
  const auto found = paths_.find(path);
  return found == paths_.end() ? select_path(document, CompiledJsonPath(path), task)
                               : select_path(document, found->second, task);
}

EvalResult<Json> CompiledForms::extract_lenient(const Json& document, const std::string& path) const {
  const auto found = paths_.find(path);
  return found == paths_.end() ? extract_path_lenient(document, path) : extract_path_lenient(document, found->second);
}

OperatorOutcome CompiledForms::evaluate(const Json& actual, const spec::ComparisonOperator& op,
                                        const Json& expected) const {
  if (const std::optional<std::string> key = pattern_key(op)) {
    if (const auto found = patterns_.find(*key); found != patterns_.end()) {
      return found->second.evaluate(actual, expected);
    }
  }
  return evaluate_operator(actual, op, expected);
}

}  // namespace velk::zorv
