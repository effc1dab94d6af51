#pragma once

// Where trace assertions get the spans of a record's trace, and the one
// source the system has: a map held in memory.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/runtime/task.hpp"
#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "spec/common/span_event_link.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::zorv {

enum class SpanKind { Internal, Server, Client, Producer, Consumer };

using SpanAttributes = std::vector<std::pair<std::string, Json>>;

struct SpanStatusUnset {};
struct SpanStatusOk {};
struct SpanStatusError {
  std::optional<std::string> description;
};
using SpanStatus = std::variant<SpanStatusUnset, SpanStatusOk, SpanStatusError>;

struct TraceSpan {
  spec::TraceId trace_id;
  spec::SpanId span_id;
  std::optional<spec::SpanId> parent_span_id;
  std::string name;
  SpanKind kind = SpanKind::Internal;
  time::UtcInstant start_time;
  time::UtcInstant end_time;
  std::uint64_t duration_ms = 0;
  SpanStatus status;
  SpanAttributes attributes;
  std::vector<spec::SpanEvent> events;
  std::vector<spec::SpanLink> links;
};

using SpanList = std::shared_ptr<const std::vector<TraceSpan>>;

struct TraceNotYetLanded {
  spec::TraceId trace_id;
};
struct TraceDeadlineExceeded {
  spec::TraceId trace_id;
  std::chrono::nanoseconds deadline;
};
struct TraceNotFound {
  spec::TraceId trace_id;
};
struct TraceSourceFailed {
  std::string text;
};
using TraceSourceError = std::variant<TraceNotYetLanded, TraceDeadlineExceeded, TraceNotFound, TraceSourceFailed>;

// "trace not found: <32 hex digits>" and the other texts.
std::string display_text(const TraceSourceError& error);

// A source answers with the span list or its error.
using TraceFetch = std::variant<SpanList, TraceSourceError>;

class TraceSource {
 public:
  virtual ~TraceSource() = default;
  virtual runtime::Task<TraceFetch> fetch_trace(const spec::TraceId& trace_id,
                                                std::chrono::nanoseconds deadline) const = 0;
};

// Traces held in memory; the deadline is not used. Many readers may look
// up at once; the lock is held only for the lookup.
class InMemoryTraceSource : public TraceSource {
 public:
  runtime::Task<TraceFetch> fetch_trace(const spec::TraceId& trace_id,
                                        std::chrono::nanoseconds deadline) const override;

 private:
  mutable std::shared_mutex lock_;
  std::map<spec::TraceId::Bytes, SpanList> traces_;
};

// The document a span selector is evaluated against: {"trace_id", "spans"}.
Json trace_document(const spec::TraceId& trace_id, const std::vector<TraceSpan>& spans);

}  // namespace velk::zorv
