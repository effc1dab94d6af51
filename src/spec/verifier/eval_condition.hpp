#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/verifier/comparison_operator.hpp"

namespace velk::spec {

enum class ConditionCombinator { And, Or };

// The condition of a task: a chain of comparisons linked by `subsequent`,
// each link owning the next.
struct EvalCondition {
  std::string path;
  ComparisonOperator op;
  Json expected;
  std::optional<ConditionCombinator> combinator;
  std::shared_ptr<const EvalCondition> subsequent;

  friend bool operator==(const EvalCondition& left, const EvalCondition& right);
};

// The next link: null or absent is none.
struct SubsequentConditionCodec {
  static std::shared_ptr<const EvalCondition> read(record::Source& source);
  static void write(record::Sink& sink, const std::shared_ptr<const EvalCondition>& value);
};

const record::Enumeration<ConditionCombinator>& describe(record::Tag<ConditionCombinator>);
const record::RecordSpec& describe(record::Tag<EvalCondition>);

}  // namespace velk::spec
