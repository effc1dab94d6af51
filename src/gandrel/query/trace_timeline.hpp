#pragma once

// One trace's spans, and those of every trace holding a link straight to
// it, read from the service's span table as canonical span records ordered
// by start time, each span once.

#include <cstdint>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"
#include "gandrel/query/span_cells.hpp"
#include "ingest/records/span_records.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::gandrel {

// The statement of the read, the trace id bound to $1 as 32 hex digits.
extern const std::string_view kTraceTimelineSql;

// One row of a span table answer. Throws SpanRowError.
ingest::CanonicalSpan span_record_from_row(const SpanColumns& batch, std::int64_t row);

// Sorts the spans (stably: start time, then trace id bytes, then span id
// bytes) and keeps the first of each (trace id, span id).
std::vector<ingest::CanonicalSpan> order_timeline(std::vector<ingest::CanonicalSpan> spans);

// Runs the read through the query path (no deadline) and maps its rows. A
// service without the span table (VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND)
// gives the empty timeline; any other query failure is thrown as it is. A
// row that is not a span throws VelkError
// VELK_CLIENT_422_ROW_DESERIALIZATION with the row's text.
runtime::Task<std::vector<ingest::CanonicalSpan>> trace_timeline(const client::VelkClient& client,
                                                                 spec::TraceId trace_id);

}  // namespace velk::gandrel
