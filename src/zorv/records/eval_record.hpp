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
#include "spec/verifier/media_ref.hpp"

namespace velk::zorv {

struct EvalRecordObservation {
  id::Uuid record_id;
  std::optional<id::Uuid> session_id;
  // The value the tasks evaluate, kept as read.
  Json context;
  std::optional<spec::TraceId> trace_id;
  std::optional<spec::SpanId> span_id;
  time::UtcInstant created_at;
  std::optional<std::vector<spec::MediaRef>> media;
};

const record::RecordSpec& describe(record::Tag<EvalRecordObservation>);

}  // namespace velk::zorv
