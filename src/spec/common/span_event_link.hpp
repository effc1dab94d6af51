#pragma once

// The events and links of a trace span, as the ingest queue's span timeline
// and the evaluation engine's trace documents both hold and write them.

#include <cstdint>
#include <string>
#include <vector>

#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::spec {

struct SpanEvent {
  time::UtcInstant timestamp;
  std::string name;
  Json attributes = Json::object();
  std::uint32_t dropped_attributes_count = 0;
};

struct SpanLink {
  TraceId trace_id;
  SpanId span_id;
  std::string trace_state;
  std::uint32_t flags = 0;
  Json attributes = Json::object();
  std::uint32_t dropped_attributes_count = 0;
};

// Each adds its one member ("events", "links") to the span object under
// construction: ids as lowercase hex, times as RFC 3339 in UTC, attributes
// as stored.
void write_span_events_member(Json& object, const std::vector<SpanEvent>& events);
void write_span_links_member(Json& object, const std::vector<SpanLink>& links);

}  // namespace velk::spec
