#include "zorv/results/eval_results.hpp"

#include <utility>

#include "base/json/value_depth.hpp"
#include "base/record/value_codecs.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/kinds/utc_instant_codec.hpp"
#include "spec/verifier/task_id_rule.hpp"
#include "zorv/stored/stored_fields.hpp"
#include "zorv/stored/stored_operator.hpp"

namespace velk::zorv {

using namespace velk::record;
using spec::TaskIdCodec;
using spec::UtcInstantCodec;

namespace {

// A map keyed by task ids: each key passes the task-id rule before its value
// is read; a key given again replaces the earlier entry.
template <typename Value, typename Inner = Codec<Value>>
struct TaskKeyedMapCodec {
  using Map = std::map<TaskId, Value>;
  static Map read(Source& source) {
    if (source.peek_for(Kind::Object) != Kind::Object) source.fail_invalid_type("a map");
    Map map;
    source.enter_object();
    within(source, Container::Object, [&] {
      while (auto key = source.next_key()) {
        TaskId id = spec::task_id_from_key(source, std::move(*key));
        map.insert_or_assign(std::move(id), Inner::read(source));
      }
      source.leave_object();
    });
    return map;
  }
  static void write(Sink& sink, const Map& map) {
    sink.begin_object();
    for (const auto& [id, value] : map) {
      sink.key(id.text());
      Inner::write(sink, value);
    }
    sink.end_object();
  }
};

// A stored JSON value ("actual", "expected") written element by element:
// Sink::json counts the document's levels around a value against the value's
// limit, which would refuse a value that a reader (a records line, a card)
// accepted once it stands deep in the results document. Here only the value's
// own nesting is limited, as it was when it was read.
void write_stored_value(Sink& sink, const Json& value) {
  if (value.is_array()) {
    sink.begin_array();
    for (const Json& element : value) write_stored_value(sink, element);
    sink.end_array();
  } else if (value.is_object()) {
    sink.begin_object();
    for (const auto& [key, member] : value.items()) {
      sink.key(key);
      write_stored_value(sink, member);
    }
    sink.end_object();
  } else {
    sink.json(value);
  }
}

struct StoredValueCodec {
  static Json read(Source& source) { return read_json_value(source); }
  static void write(Sink& sink, const Json& value) {
    if (json::nests_deeper_than(value, json::kMaxValueDepth)) throw json::ValueTooDeepError();
    write_stored_value(sink, value);
  }
};

struct StoredOperatorCodec {
  static spec::ComparisonOperator read(Source& source) { return read_assertion_operator_json(source); }
  static void write(Sink& sink, const spec::ComparisonOperator& op) { spec::ComparisonOperatorCodec::write(sink, op); }
};

// An assertion result as the results document stores it: the record's
// members, its operator read by the stored rules, its values written with
// their own depth limit.
const RecordSpec& stored_assertion_result_spec() {
  static const RecordSpec spec("AssertionResult", Unknown::Refuse,
                               {
                                   required<&AssertionResult::task_id, TaskIdCodec>("task_id"),
                                   required<&AssertionResult::passed>("passed"),
                                   optional<&AssertionResult::actual, OptionalCodec<StoredValueCodec>>("actual"),
                                   required<&AssertionResult::expected, StoredValueCodec>("expected"),
                                   required<&AssertionResult::op, StoredOperatorCodec>("operator"),
                                   optional<&AssertionResult::message>("message"),
                                   required<&AssertionResult::stage>("stage"),
                                   required<&AssertionResult::started_at, UtcInstantCodec>("started_at"),
                                   required<&AssertionResult::duration_ms>("duration_ms"),
                               });
  return spec;
}

struct StoredAssertionResultCodec {
  static AssertionResult read(Source& source) {
    const RecordSpec& spec = stored_assertion_result_spec();
    AssertionResult result;
    read_record(source, spec, &result, spec.label);
    return result;
  }
  static void write(Sink& sink, const AssertionResult& result) {
    write_record(sink, stored_assertion_result_spec(), &result);
  }
};

using TaskResultsMapCodec = TaskKeyedMapCodec<std::vector<AssertionResult>, ListCodec<StoredAssertionResultCodec>>;

// The members whose stored form follows rules of its own.
struct TaskRateMapCodec {
  static TaskRateMap read(Source& source) {
    TaskRateMap rates;
    for (auto& [id, rate] : read_task_pass_rate_map(source)) rates.emplace(TaskId(id), rate);
    return rates;
  }
  static void write(Sink& sink, const TaskRateMap& rates) { TaskKeyedMapCodec<double>::write(sink, rates); }
};

struct StoredPassGateCodec {
  static spec::EvalPassGate read(Source& source) { return read_pass_gate(source); }
  static void write(Sink& sink, const spec::EvalPassGate& gate) { Codec<spec::EvalPassGate>::write(sink, gate); }
};

struct StoredOptionalPassGateCodec {
  static std::optional<spec::EvalPassGate> read(Source& source) { return read_optional_pass_gate(source); }
  static void write(Sink& sink, const std::optional<spec::EvalPassGate>& gate) {
    Codec<std::optional<spec::EvalPassGate>>::write(sink, gate);
  }
};

struct StoredCaptureModeCodec {
  static std::optional<spec::ContextCapture> read(Source& source) { return read_context_capture_mode(source); }
  static void write(Sink& sink, const std::optional<spec::ContextCapture>& mode) {
    Codec<std::optional<spec::ContextCapture>>::write(sink, mode);
  }
};
using MechanicResultsCodec = MapCodec<std::map<std::string, TaskResultsMap>, TaskResultsMapCodec>;

// A scenario id: the task-id rule under the name scenario_id.
std::string scenario_id_from_key(Source& source, std::string key) {
  try {
    spec::parse_task_id("scenario_id", key);
  } catch (const spec::VelkError& error) {
    source.fail_here(error.text());
  }
  return key;
}

struct ScenarioIdCodec {
  static std::string read(Source& source) { return scenario_id_from_key(source, read_text(source)); }
  static void write(Sink& sink, const std::string& value) { sink.string(value); }
};

struct ScenarioMapCodec {
  using Map = std::map<std::string, ScenarioResult>;
  static Map read(Source& source) {
    if (source.peek_for(Kind::Object) != Kind::Object) source.fail_invalid_type("a map");
    Map map;
    source.enter_object();
    within(source, Container::Object, [&] {
      while (auto key = source.next_key()) {
        std::string id = scenario_id_from_key(source, std::move(*key));
        map.insert_or_assign(std::move(id), Codec<ScenarioResult>::read(source));
      }
      source.leave_object();
    });
    return map;
  }
  static void write(Sink& sink, const Map& map) { MapCodec<Map, Codec<ScenarioResult>>::write(sink, map); }
};

}  // namespace

const RecordSpec& describe(Tag<RunIdentity>) {
  static const RecordSpec spec("RunIdentity", Unknown::Ignore,
                               {
                                   required<&RunIdentity::run_id>("run_id"),
                                   required<&RunIdentity::eval_ref>("eval_ref"),
                                   required<&RunIdentity::started_at, UtcInstantCodec>("started_at"),
                                   required<&RunIdentity::ended_at, UtcInstantCodec>("ended_at"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<TaskSummary>) {
  static const RecordSpec spec("TaskSummary", Unknown::Ignore,
                               {
                                   required<&TaskSummary::task_id, TaskIdCodec>("task_id"),
                                   required<&TaskSummary::passed>("passed"),
                                   required<&TaskSummary::stage>("stage"),
                                   optional<&TaskSummary::message>("message"),
                                   required<&TaskSummary::duration_ms>("duration_ms"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<ScenarioResult>) {
  static const RecordSpec spec(
      "ScenarioResult", Unknown::Ignore,
      {
          required<&ScenarioResult::scenario_id, ScenarioIdCodec>("scenario_id"),
          required<&ScenarioResult::mechanic_results, MechanicResultsCodec>("mechanic_results"),
          required<&ScenarioResult::passenger_tasks>("passenger_tasks"),
          defaulted<&ScenarioResult::conversation_history>("conversation_history"),
          required<&ScenarioResult::scenario_passed>("scenario_passed"),
          required<&ScenarioResult::started_at, UtcInstantCodec>("started_at"),
          required<&ScenarioResult::duration_ms>("duration_ms"),
      });
  return spec;
}

const RecordSpec& describe(Tag<SubjectMetrics>) {
  static const RecordSpec spec(
      "SubjectMetrics", Unknown::Ignore,
      {
          required<&SubjectMetrics::pass_rate>("pass_rate"),
          required<&SubjectMetrics::per_task_pass_rate, TaskRateMapCodec>("per_task_pass_rate"),
          required<&SubjectMetrics::total_tasks>("total_tasks"),
          required<&SubjectMetrics::passed_tasks>("passed_tasks"),
      });
  return spec;
}

const RecordSpec& describe(Tag<SubjectResults>) {
  static const RecordSpec spec("SubjectResults", Unknown::Ignore,
                               {
                                   required<&SubjectResults::subject_ref>("subject_ref"),
                                   required<&SubjectResults::task_results, TaskResultsMapCodec>("task_results"),
                                   required<&SubjectResults::metrics>("metrics"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<EvalMetrics>) {
  static const RecordSpec spec("EvalMetrics", Unknown::Ignore,
                               {
                                   required<&EvalMetrics::total_tasks>("total_tasks"),
                                   required<&EvalMetrics::passed_tasks>("passed_tasks"),
                                   required<&EvalMetrics::pass_rate>("pass_rate"),
                                   required<&EvalMetrics::per_task_pass_rate, TaskRateMapCodec>("per_task_pass_rate"),
                                   required<&EvalMetrics::per_subject_pass_rate>("per_subject_pass_rate"),
                                   required<&EvalMetrics::total_scenarios>("total_scenarios"),
                                   required<&EvalMetrics::passed_scenarios>("passed_scenarios"),
                                   required<&EvalMetrics::scenario_pass_rate>("scenario_pass_rate"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<PassGateVerdict>) {
  static const RecordSpec spec("PassGateVerdict", Unknown::Ignore,
                               {
                                   required<&PassGateVerdict::gate, StoredPassGateCodec>("gate"),
                                   required<&PassGateVerdict::passed>("passed"),
                                   required<&PassGateVerdict::observed>("observed"),
                                   required<&PassGateVerdict::threshold>("threshold"),
                                   required<&PassGateVerdict::reason>("reason"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<ResultsConfig>) {
  static const RecordSpec spec("ResultsConfig", Unknown::Ignore,
                               {
                                   optional<&ResultsConfig::context_capture, StoredCaptureModeCodec>("context_capture"),
                                   optional<&ResultsConfig::pass_gate, StoredOptionalPassGateCodec>("pass_gate"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<EvalResults>) {
  static const RecordSpec spec("EvalResults", Unknown::Ignore,
                               {
                                   required<&EvalResults::identity>("identity"),
                                   required<&EvalResults::scenarios, ScenarioMapCodec>("scenarios"),
                                   required<&EvalResults::subjects>("subjects"),
                                   required<&EvalResults::metrics>("metrics"),
                                   optional<&EvalResults::pass_gate_verdict>("pass_gate_verdict"),
                                   required<&EvalResults::config>("config"),
                               });
  return spec;
}

std::string write_eval_results_json(const EvalResults& results) { return write_indented_text(results); }

std::string write_assertion_result_json(const AssertionResult& result) {
  return write_indented_text<AssertionResult, StoredAssertionResultCodec>(result);
}

EvalResults read_eval_results_json(std::string_view text) { return read_from_text<EvalResults>(text); }

}  // namespace velk::zorv
