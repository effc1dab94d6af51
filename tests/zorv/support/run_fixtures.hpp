#pragma once

// Small values the tests of a run share: results of tasks, card
// references, instants, and eval specs read from their YAML text.

#include <string>
#include <string_view>

#include "base/record/record.hpp"
#include "base/time/rfc3339_parse.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/verifier/eval_spec.hpp"
#include "spec/verifier/eval_task.hpp"
#include "spec/verifier/verification_result.hpp"

namespace velk::zorv::testing {

inline time::UtcInstant instant(std::string_view text) { return time::parse_rfc3339(text); }

inline spec::AssertionResult attestation(std::string_view task, bool passed, Json actual = Json(1),
                                         std::uint32_t stage = 0) {
  spec::AssertionResult result;
  result.task_id = spec::TaskId(std::string(task));
  result.passed = passed;
  result.actual = std::move(actual);
  result.expected = Json(1);
  result.op = spec::ComparisonOperator(spec::OperatorKind::Equals);
  result.stage = stage;
  result.started_at = instant("2026-03-01T09:15:02.250Z");
  result.duration_ms = 3;
  return result;
}

inline spec::CardRef card(std::string_view text) { return spec::parse_card_ref(text); }

// An eval spec from its JSON text.
inline spec::EvalSpec eval_spec(std::string_view json) { return record::read_from_text<spec::EvalSpec>(json); }

// One task from its JSON text.
inline spec::EvalTask task(std::string_view json) { return record::read_from_text<spec::EvalTask>(json); }

}  // namespace velk::zorv::testing
