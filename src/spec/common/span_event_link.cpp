#include "spec/common/span_event_link.hpp"

#include <utility>

#include "base/time/rfc3339_format.hpp"

namespace velk::spec {

void write_span_events_member(Json& object, const std::vector<SpanEvent>& events) {
  Json array = Json::array();
  for (const SpanEvent& event : events) {
    Json value = Json::object();
    value["timestamp"] = time::rfc3339_z_text(event.timestamp);
    value["name"] = event.name;
    value["attributes"] = event.attributes;
    value["dropped_attributes_count"] = event.dropped_attributes_count;
    array.push_back(std::move(value));
  }
  object["events"] = std::move(array);
}

void write_span_links_member(Json& object, const std::vector<SpanLink>& links) {
  Json array = Json::array();
  for (const SpanLink& link : links) {
    Json value = Json::object();
    value["trace_id"] = trace_id_to_hex(link.trace_id);
    value["span_id"] = span_id_to_hex(link.span_id);
    value["trace_state"] = link.trace_state;
    value["flags"] = link.flags;
    value["attributes"] = link.attributes;
    value["dropped_attributes_count"] = link.dropped_attributes_count;
    array.push_back(std::move(value));
  }
  object["links"] = std::move(array);
}

}  // namespace velk::spec
