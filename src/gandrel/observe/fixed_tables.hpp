#pragma once

// The two server-owned observation tables that drift and eval observations
// are written into: their names, their declared columns, and the check of a
// fetched definition against a declaration.

#include <string>
#include <string_view>
#include <vector>

#include "spec/table/arrow_type.hpp"

namespace velk::gandrel::observe {

inline constexpr std::string_view kDriftTable = "zorv.drift.observations";
inline constexpr std::string_view kEvalTable = "zorv.eval.observations";

// record_id, series, num_value, str_value, session_id, created_at.
const std::vector<spec::table::ArrowField>& drift_table_columns();
// record_id, session_id, context, trace_id, span_id, created_at, media.
const std::vector<spec::table::ArrowField>& eval_table_columns();

// Nothing when the fetched user columns match the declaration position by
// position (name, type under Arrow equality, nullability; top-level column
// metadata ignored). A mismatch throws VelkError
// VELK_SDK_400_INVALID_OBSERVATION with the table name and both column
// lists ("name: Type null") as details.
void check_fixed_table(const std::string& table, const std::vector<spec::table::ArrowField>& described,
                       const std::vector<spec::table::ArrowField>& expected);

}  // namespace velk::gandrel::observe
