#include "zorv/operators/eval_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::zorv {
namespace {

TEST(EvalErrorTest, EveryCaseShowsItsMessage) {
  const TaskId a{"a"};
  const TaskId b{"b-2"};
  const std::vector<std::pair<EvalError, std::string>> cases = {
      {DagInvalid{"cycle"}, "eval task DAG invalid: cycle"},
      {TaskNotFound{a}, "task a not found in task registry"},
      {MissingDependencyResult{a, b}, "task a depends on b-2, which has no recorded result"},
      {JudgeUnavailable{"none"}, "judge invoker unavailable: none"},
      {JudgeFailed{a, 3, "timeout"},
       "llm_judge task TaskId(\"a\"): judge failed after 3 attempt(s); last error: timeout"},
      {JudgeInvalidOutput{a, "not json"},
       "llm_judge task TaskId(\"a\"): judge returned invalid structured output: not json"},
      {TraceUnavailable{"t1", "gone"}, "trace t1 unavailable: gone"},
      {TraceTaskUnavailable{a, "trace t1 not found"},
       "trace_assertion task TaskId(\"a\"): trace unavailable: trace t1 not found"},
      {MissingTraceId{a}, "trace_assertion task TaskId(\"a\"): no trace_id on record"},
      {MediaBindingMissing{"img"}, "media binding img missing for judge invocation"},
      {MediaNotBound{a, "im\"g"},
       "llm_judge task TaskId(\"a\"): required media id \"im\\\"g\" not bound to the record"},
      {OperatorKindMismatch{"greater_than", "string", "number"},
       "operator greater_than is not defined on inputs of kind (string, number)"},
      {OperatorConfig{"in_range", "range bounds invalid: min (5) > max (1)"},
       "operator in_range: invalid configuration: range bounds invalid: min (5) > max (1)"},
      {OperatorRegex{"matches_regex", "a\\(", "missing )"},
       "operator matches_regex: regex pattern \"a\\\\(\" is invalid: missing )"},
      {RecordNotFound{"r1"}, "record r1 not found"},
      {ScenarioLoader{"x", "y"}, "scenario loader failure (x): y"},
      {JsonPathFailed{"$[", "unexpected end"}, "JsonPath $[ failed: unexpected end"},
      {ConditionPathUnresolved{a, "$.x"}, "task TaskId(\"a\"): condition path \"$.x\" did not resolve"},
      {ExtractPathUnresolved{a, "$.\"x\""}, "task TaskId(\"a\"): extract path \"$.\\\"x\\\"\" did not resolve"},
      {CannotCompare{a, "GreaterThan", "x"}, "task TaskId(\"a\"): operator \"GreaterThan\" cannot compare x"},
      {DuplicateTaskId{a}, "duplicate eval task id TaskId(\"a\")"},
      {UnknownDependency{a, b}, "task TaskId(\"a\") depends on unknown task TaskId(\"b-2\")"},
      {SerializeResults{"e"}, "failed to serialize eval results: e"},
      {DeserializeResults{"e"}, "failed to deserialize eval results: e"},
      {ResultsIo{"/r.json", "denied"}, "eval results IO failed at /r.json: denied"},
      {Canonicalize{"e"}, "failed to canonicalize context value for hashing: e"},
  };
  ASSERT_EQ(cases.size(), std::variant_size_v<EvalError::variant>);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].first.index(), i);
    EXPECT_EQ(cases[i].first.message(), cases[i].second);
  }
}

}  // namespace
}  // namespace velk::zorv
