#pragma once

// One pre-collected observation of an eval run, as a line of the records
// file holds it.

#include <optional>
#include <string>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::zorv {

enum class MediaKind { Image, Document };

// An image or document that belongs to an observation; `id` follows the
// identifier rule with a minimum length of one.
struct MediaRef {
  std::string id;
  MediaKind kind = MediaKind::Image;
  std::string uri;
  std::optional<std::string> media_type;
  friend bool operator==(const MediaRef&, const MediaRef&) = default;
};

struct EvalRecordObservation {
  id::Uuid record_id;
  std::optional<id::Uuid> session_id;
  // The value the tasks evaluate, kept as read.
  Json context;
  std::optional<spec::TraceId> trace_id;
  std::optional<spec::SpanId> span_id;
  time::UtcInstant created_at;
  std::optional<std::vector<MediaRef>> media;
};

const record::Enumeration<MediaKind>& describe(record::Tag<MediaKind>);
const record::RecordSpec& describe(record::Tag<MediaRef>);
const record::RecordSpec& describe(record::Tag<EvalRecordObservation>);

}  // namespace velk::zorv
