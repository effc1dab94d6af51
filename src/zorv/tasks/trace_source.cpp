#include "zorv/tasks/trace_source.hpp"

#include <array>
#include <mutex>

#include "base/time/rfc3339_format.hpp"

namespace velk::zorv {

namespace {

std::string duration_text(std::chrono::nanoseconds duration) {
  const auto count = duration.count();
  if (count % 1'000'000 == 0) return std::to_string(count / 1'000'000) + "ms";
  return std::to_string(count) + "ns";
}

std::string text_of(const TraceNotYetLanded& e) { return "trace not yet landed: " + spec::trace_id_to_hex(e.trace_id); }
std::string text_of(const TraceDeadlineExceeded& e) {
  return "trace fetch exceeded deadline " + duration_text(e.deadline) + ": " + spec::trace_id_to_hex(e.trace_id);
}
std::string text_of(const TraceNotFound& e) { return "trace not found: " + spec::trace_id_to_hex(e.trace_id); }
std::string text_of(const TraceSourceFailed& e) { return "trace source failed: " + e.text; }

Json attributes_value(const SpanAttributes& attributes) {
  Json object = Json::object();
  for (const auto& [key, value] : attributes) object[key] = value;
  return object;
}

Json status_value(const SpanStatus& status) {
  static constexpr std::array<const char*, 3> kCodes = {"unset", "ok", "error"};
  Json value{{"code", kCodes[status.index()]}};
  if (const auto* error = std::get_if<SpanStatusError>(&status); error && error->description) {
    value["description"] = *error->description;
  }
  return value;
}

Json span_value(const TraceSpan& span) {
  static constexpr std::array<const char*, 5> kKinds = {"internal", "server", "client", "producer", "consumer"};
  Json value = Json::object();
  value["trace_id"] = spec::trace_id_to_hex(span.trace_id);
  value["span_id"] = spec::span_id_to_hex(span.span_id);
  value["parent_span_id"] = span.parent_span_id ? Json(spec::span_id_to_hex(*span.parent_span_id)) : Json(nullptr);
  value["name"] = span.name;
  value["kind"] = kKinds[static_cast<std::size_t>(span.kind)];
  value["start_time"] = time::rfc3339_z_text(span.start_time);
  value["end_time"] = time::rfc3339_z_text(span.end_time);
  value["duration_ms"] = span.duration_ms;
  value["status"] = status_value(span.status);
  value["attributes"] = attributes_value(span.attributes);
  spec::write_span_events_member(value, span.events);
  spec::write_span_links_member(value, span.links);
  return value;
}

}  // namespace

std::string display_text(const TraceSourceError& error) {
  return std::visit([](const auto& alternative) { return text_of(alternative); }, error);
}

runtime::Task<TraceFetch> InMemoryTraceSource::fetch_trace(const spec::TraceId& trace_id,
                                                           std::chrono::nanoseconds /*deadline*/) const {
  std::shared_lock<std::shared_mutex> hold(lock_);
  const auto found = traces_.find(trace_id.bytes());
  if (found == traces_.end()) co_return TraceSourceError{TraceNotFound{trace_id}};
  co_return found->second;
}

Json trace_document(const spec::TraceId& trace_id, const std::vector<TraceSpan>& spans) {
  Json list = Json::array();
  for (const TraceSpan& span : spans) list.push_back(span_value(span));
  Json document = Json::object();
  document["trace_id"] = spec::trace_id_to_hex(trace_id);
  document["spans"] = std::move(list);
  return document;
}

}  // namespace velk::zorv
