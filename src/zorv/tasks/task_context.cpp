#include "zorv/tasks/task_context.hpp"

namespace velk::zorv {

Json assertion_result_to_context_value(const spec::AssertionResult& result) {
  Json value = Json::object();
  value["passed"] = result.passed;
  value["actual"] = result.actual.value_or(Json(nullptr));
  value["expected"] = result.expected;
  value["message"] = result.message ? Json(*result.message) : Json(nullptr);
  value["stage"] = result.stage;
  return value;
}

Json build_task_context(const Json& record_value, const RecordedResults& recorded,
                        const std::vector<spec::TaskId>& depends_on) {
  if (depends_on.empty()) return record_value;
  Json base = record_value.is_object() ? record_value : Json{{"value", record_value}};
  Json dependencies = Json::object();
  for (const spec::TaskId& id : depends_on) {
    const auto found = recorded.find(id.text());
    if (found == recorded.end()) continue;
    const TaskOutcome& outcome = *found->second;
    Json entry = assertion_result_to_context_value(outcome.result);
    if (outcome.judge) {
      entry["parsed"] = outcome.judge->parsed;
      entry["raw"] = outcome.judge->raw;
    }
    dependencies[id.text()] = std::move(entry);
  }
  base["task"] = std::move(dependencies);
  return base;
}

const Json& task_document(const TaskContext& context, const std::vector<spec::TaskId>& depends_on, Json& storage) {
  if (depends_on.empty()) return *context.record_value;
  storage = build_task_context(*context.record_value, *context.recorded, depends_on);
  return storage;
}

}  // namespace velk::zorv
