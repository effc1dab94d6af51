#pragma once

// The steps the task kinds share: the clock of a result, path selection and
// the operator call whose engine errors become CannotCompare.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "zorv/operators/operator_verdict.hpp"
#include "zorv/tasks/compiled_forms.hpp"

namespace velk::zorv {

// Whole milliseconds from `start` to now; 0 when the clock stepped back.
std::uint64_t milliseconds_since(const time::UtcInstant& start);

// The operator applied; an engine error fails the task with CannotCompare
// (task id, the operator's diagnostic text, the error's message).
OperatorVerdict compare_for_task(const CompiledForms& forms, const spec::TaskId& task, const Json& actual,
                                 const spec::ComparisonOperator& op, const Json& expected);

// The selected value: the strict form fails when nothing matches, the
// lenient form gives null.
Json select_strict(const CompiledForms& forms, const Json& document, const std::string& path, const spec::TaskId& task);
Json select_lenient(const CompiledForms& forms, const Json& document, const std::string& path);

// The strict selection, a lone match left in `document`.
PathValue select_strict_in_place(const CompiledForms& forms, const Json& document, const std::string& path,
                                 const spec::TaskId& task);

}  // namespace velk::zorv
