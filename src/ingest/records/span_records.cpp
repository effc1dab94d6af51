#include "ingest/records/span_records.hpp"

#include <span>

#include "base/time/rfc3339_format.hpp"

namespace velk::ingest {

namespace {

const char* span_kind_text(SpanKind kind) {
  switch (kind) {
    case SpanKind::Internal: return "internal";
    case SpanKind::Server: return "server";
    case SpanKind::Client: return "client";
    case SpanKind::Producer: return "producer";
    case SpanKind::Consumer: return "consumer";
  }
  return "internal";
}

const char* status_code_text(SpanStatus::Code code) {
  switch (code) {
    case SpanStatus::Code::Unset: return "unset";
    case SpanStatus::Code::Ok: return "ok";
    case SpanStatus::Code::Error: return "error";
  }
  return "unset";
}

void put_if_present(Json& object, const char* key, const std::optional<std::string>& value) {
  if (value) object[key] = *value;
}

}  // namespace

void write_trace_id_member(Json& object, const spec::TraceId& id) { object["trace_id"] = spec::trace_id_to_hex(id); }

void write_span_id_member(Json& object, const spec::SpanId& id) { object["span_id"] = spec::span_id_to_hex(id); }

void write_span_status_member(Json& object, const SpanStatus& status) {
  Json value = Json::object();
  value["code"] = status_code_text(status.code);
  if (status.code == SpanStatus::Code::Error) put_if_present(value, "description", status.description);
  object["status"] = std::move(value);
}

void write_attributes_member(Json& object, const Json& attributes) { object["attributes"] = attributes; }

void write_span_scope_member(Json& object, const InstrumentationScope& scope) {
  Json value = Json::object();
  value["name"] = scope.name;
  put_if_present(value, "version", scope.version);
  write_attributes_member(value, scope.attributes);
  object["scope"] = std::move(value);
}

void write_span_resource_member(Json& object, const SpanResource& resource) {
  Json value = Json::object();
  value["service_name"] = resource.service_name;
  put_if_present(value, "service_namespace", resource.service_namespace);
  put_if_present(value, "service_version", resource.service_version);
  put_if_present(value, "service_instance_id", resource.service_instance_id);
  write_attributes_member(value, resource.attributes);
  object["resource"] = std::move(value);
}

Json canonical_span_value(const CanonicalSpan& span) {
  Json object = Json::object();
  write_trace_id_member(object, span.trace_id);
  write_span_id_member(object, span.span_id);
  if (span.parent_span_id) object["parent_span_id"] = spec::span_id_to_hex(*span.parent_span_id);
  object["flags"] = span.flags;
  object["trace_state"] = span.trace_state;
  object["name"] = span.name;
  object["kind"] = span_kind_text(span.kind);
  object["start_time"] = time::rfc3339_z_text(span.start_time);
  object["end_time"] = time::rfc3339_z_text(span.end_time);
  object["duration_ms"] = span.duration_ms;
  write_span_status_member(object, span.status);
  write_attributes_member(object, span.attributes);
  object["dropped_attributes_count"] = span.dropped_attributes_count;
  spec::write_span_events_member(object, span.events);
  object["dropped_events_count"] = span.dropped_events_count;
  spec::write_span_links_member(object, span.links);
  object["dropped_links_count"] = span.dropped_links_count;
  write_span_scope_member(object, span.scope);
  write_span_resource_member(object, span.resource);
  return object;
}

}  // namespace velk::ingest
