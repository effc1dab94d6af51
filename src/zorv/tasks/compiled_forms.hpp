#pragma once

// The paths and regular-expression operators of an eval's tasks and
// conditions, compiled once for a run and shared by every job. A path or
// operator the set does not hold is compiled for its one use.

#include <string>
#include <string_view>
#include <unordered_map>

#include "base/value/json.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/eval_task.hpp"
#include "zorv/jsonpath/json_path.hpp"
#include "zorv/jsonpath/path_extraction.hpp"
#include "zorv/operators/evaluate_operator.hpp"

namespace velk::zorv {

class CompiledForms {
 public:
  CompiledForms() = default;
  explicit CompiledForms(const spec::TaskMap& tasks);

  // The strict extraction (ExtractPathUnresolved when nothing matches) and
  // the lenient one (null when nothing matches).
  EvalResult<Json> extract(const Json& document, const std::string& path, const spec::TaskId& task) const;
  // The strict extraction with a lone match left in the document.
  EvalResult<PathValue> select(const Json& document, const std::string& path, const spec::TaskId& task) const;
  EvalResult<Json> extract_lenient(const Json& document, const std::string& path) const;

  OperatorOutcome evaluate(const Json& actual, const spec::ComparisonOperator& op, const Json& expected) const;

 private:
  void add_path(const std::string& path);
  void add_operator(const spec::ComparisonOperator& op);

  std::unordered_map<std::string, CompiledJsonPath> paths_;
  // Regular-expression operators by kind and pattern.
  std::unordered_map<std::string, CompiledOperator> patterns_;
};

}  // namespace velk::zorv
