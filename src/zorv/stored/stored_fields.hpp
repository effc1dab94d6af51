#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/record/source.hpp"
#include "spec/verifier/eval_options.hpp"

namespace velk::zorv {

// Readers of the members of a stored results document that follow rules of
// their own. Each reads the value the source stands at and leaves the
// source just past it; a fault is the source's read error.

// "context_capture": null gives none; a mode's name, or an object whose one
// member is a mode's name holding null.
std::optional<spec::ContextCapture> read_context_capture_mode(record::Source& source);

// "pass_gate" of the configuration: null gives none, anything else is a
// pass gate.
std::optional<spec::EvalPassGate> read_optional_pass_gate(record::Source& source);

// "gate" of a verdict: an object tagged by "kind" (in any place), or an
// array whose first element is the kind.
spec::EvalPassGate read_pass_gate(record::Source& source);

// The pass rate of each task, ordered by the bytes of the task id; a task
// given twice keeps its last rate.
using TaskPassRates = std::map<std::string, double>;
TaskPassRates read_task_pass_rate_map(record::Source& source);

}  // namespace velk::zorv
