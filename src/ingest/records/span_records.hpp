#pragma once

// A span of the trace timeline in its canonical JSON form: ids as lowercase
// hex, times as RFC 3339 in UTC, attributes as stored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "spec/common/span_event_link.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::ingest {

enum class SpanKind { Internal, Server, Client, Producer, Consumer };

struct SpanStatus {
  enum class Code { Unset, Ok, Error } code = Code::Unset;
  std::optional<std::string> description;  // written for an error only
};

// A span's events and links are the ones the evaluation engine's trace
// documents hold too.
using spec::SpanEvent;
using spec::SpanLink;

struct InstrumentationScope {
  std::string name;
  std::optional<std::string> version;
  Json attributes = Json::object();
};

struct SpanResource {
  std::string service_name;
  std::optional<std::string> service_namespace;
  std::optional<std::string> service_version;
  std::optional<std::string> service_instance_id;
  Json attributes = Json::object();
};

struct CanonicalSpan {
  spec::TraceId trace_id;
  spec::SpanId span_id;
  std::optional<spec::SpanId> parent_span_id;
  std::uint32_t flags = 0;
  std::string trace_state;
  std::string name;
  SpanKind kind = SpanKind::Internal;
  time::UtcInstant start_time;
  time::UtcInstant end_time;
  std::uint64_t duration_ms = 0;
  SpanStatus status;
  Json attributes = Json::object();
  std::uint32_t dropped_attributes_count = 0;
  std::vector<SpanEvent> events;
  std::uint32_t dropped_events_count = 0;
  std::vector<SpanLink> links;
  std::uint32_t dropped_links_count = 0;
  InstrumentationScope scope;
  SpanResource resource;
};

// Each adds its one member to the span object under construction.
void write_trace_id_member(Json& object, const spec::TraceId& id);
void write_span_id_member(Json& object, const spec::SpanId& id);
void write_span_status_member(Json& object, const SpanStatus& status);
void write_attributes_member(Json& object, const Json& attributes);
void write_span_scope_member(Json& object, const InstrumentationScope& scope);
void write_span_resource_member(Json& object, const SpanResource& resource);

// The span object: 18 members, 19 with a parent (`parent_span_id` third).
Json canonical_span_value(const CanonicalSpan& span);

}  // namespace velk::ingest
