#pragma once

// The bodies of two methods of `Gandrel`: `stream`, which starts one query
// and hands back its open native stream, and `trace_timeline`, which reads
// one trace's span records.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "python/binding/ref.hpp"
#include "python/convert/sql_params.hpp"
#include "python/gandrel/gandrel_class.hpp"
#include "python/gandrel/query_stream_class.hpp"

namespace velk::python {

extern const std::string_view kStreamDoc;
extern const std::string_view kTraceTimelineDoc;

// Converts the bind values (before connecting), connects on first use and
// sends the query with the interpreter lock released; the reply is open
// once its status and headers have passed.
QueryStreamObject gandrel_stream(const GandrelObject& self, std::string query, std::optional<QueryParams> params,
                                 std::optional<std::int64_t> deadline_ms);

// Parses the trace id (before connecting), connects on first use and reads
// the timeline with the interpreter lock released; a list of span dicts.
Ref gandrel_trace_timeline(const GandrelObject& self, std::string trace_id);

}  // namespace velk::python
