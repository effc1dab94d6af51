#include "ingest/records/running_query_records.hpp"

#include "base/record/record.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::ingest {

const record::Enumeration<RunningQueryState>& describe(record::Tag<RunningQueryState>) {
  static const record::Enumeration<RunningQueryState> spec("RunningQueryState",
                                                           {{RunningQueryState::Admitted, "admitted"},
                                                            {RunningQueryState::Running, "running"},
                                                            {RunningQueryState::Cancelling, "cancelling"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<RunningQueryProgress>) {
  using namespace record;
  static const RecordSpec spec("RunningQueryProgress", Unknown::Ignore,
                               {
                                   required<&RunningQueryProgress::completed_participants>("completed_participants"),
                                   required<&RunningQueryProgress::total_participants>("total_participants"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<RunningQuerySummary>) {
  using namespace record;
  using spec::UtcInstantCodec;
  static const RecordSpec spec("RunningQuerySummary", Unknown::Ignore,
                               {
                                   required<&RunningQuerySummary::request_id>("request_id"),
                                   required<&RunningQuerySummary::query_class>("query_class"),
                                   required<&RunningQuerySummary::started_at, UtcInstantCodec>("started_at"),
                                   required<&RunningQuerySummary::deadline, UtcInstantCodec>("deadline"),
                                   required<&RunningQuerySummary::state>("state"),
                                   required<&RunningQuerySummary::progress>("progress"),
                                   required<&RunningQuerySummary::cancellation_requested>("cancellation_requested"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ListRunningQueriesResponse>) {
  using namespace record;
  static const RecordSpec spec("ListRunningQueriesResponse", Unknown::Ignore,
                               {required<&ListRunningQueriesResponse::queries>("queries")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<CancelRunningQueryResponse>) {
  using namespace record;
  static const RecordSpec spec("CancelRunningQueryResponse", Unknown::Ignore,
                               {
                                   required<&CancelRunningQueryResponse::request_id>("request_id"),
                                   required<&CancelRunningQueryResponse::cancellation_started>("cancellation_started"),
                               });
  return spec;
}

Json running_query_summary_value(const RunningQuerySummary& summary) { return record::write_value(summary); }

Json cancel_running_query_value(const CancelRunningQueryResponse& reply) { return record::write_value(reply); }

}  // namespace velk::ingest
