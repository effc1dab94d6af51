#pragma once

// Rows of caller-owned dataset tables: one row into an already registered
// table of the `zorv.datasets` namespace, through the state's running
// writer. The first row of a table fetches its definition; later rows
// reuse it and the producer the writer keeps for the table.

#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "client/state/state_lookups.hpp"

namespace velk::gandrel::observe {

inline constexpr std::string_view kDatasetTablePrefix = "zorv.datasets.";

// Nothing when the name is the prefix and one segment without a dot (an
// empty one passes: the server refuses it); else
// VELK_SDK_400_INVALID_OBSERVATION "observe.record writes only registered
// `zorv.datasets.<name>` tables" {table}.
void check_dataset_table(const std::string& table);

// In this order: the row text read as JSON ("record row"), the table name,
// the state's running writer, the table's definition (fetched on the first
// row, then cached on the writer's handle), the row's compact text, the
// view's card UID and run id, then one row into the table's producer.
// Nothing is enqueued when a step before the last fails. Queued, not yet
// durable: the state's flush or shutdown acknowledges it.
runtime::Task<void> record_dataset_row(client::StateRun view, std::string table, std::string row_text);

}  // namespace velk::gandrel::observe
