#include "spec/verifier/eval_condition.hpp"

#include "spec/verifier/json_path_rule.hpp"

namespace velk::spec {

using namespace velk::record;

bool operator==(const EvalCondition& left, const EvalCondition& right) {
  const bool same_subsequent = left.subsequent == nullptr
                                   ? right.subsequent == nullptr
                                   : right.subsequent != nullptr && *left.subsequent == *right.subsequent;
  return left.path == right.path && left.op == right.op && left.expected == right.expected &&
         left.combinator == right.combinator && same_subsequent;
}

std::shared_ptr<const EvalCondition> SubsequentConditionCodec::read(Source& source) {
  if (source.peek() == Kind::Null) {
    source.take_null();
    return nullptr;
  }
  return std::make_shared<const EvalCondition>(Codec<EvalCondition>::read(source));
}

void SubsequentConditionCodec::write(Sink& sink, const std::shared_ptr<const EvalCondition>& value) {
  if (value) {
    Codec<EvalCondition>::write(sink, *value);
  } else {
    sink.null();
  }
}

const Enumeration<ConditionCombinator>& describe(Tag<ConditionCombinator>) {
  static const Enumeration<ConditionCombinator> spec(
      "ConditionCombinator", {{ConditionCombinator::And, "and"}, {ConditionCombinator::Or, "or"}},
      Positions::FromBuffered);
  return spec;
}

const RecordSpec& describe(Tag<EvalCondition>) {
  static const RecordSpec spec = [] {
    auto subsequent = defaulted<&EvalCondition::subsequent, SubsequentConditionCodec>("subsequent");
    subsequent.absent = [](const void* record) {
      return static_cast<const EvalCondition*>(record)->subsequent == nullptr;
    };
    return RecordSpec("EvalCondition", Unknown::Refuse,
                      {
                          required<&EvalCondition::path, JsonPathCodec>("path"),
                          required<&EvalCondition::op, ComparisonOperatorCodec>("operator"),
                          required<&EvalCondition::expected>("expected"),
                          optional<&EvalCondition::combinator>("combinator"),
                          subsequent,
                      });
  }();
  return spec;
}

}  // namespace velk::spec
