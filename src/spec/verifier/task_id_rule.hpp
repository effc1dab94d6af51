#pragma once

#include <string_view>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "spec/identity/text_newtypes.hpp"

namespace velk::spec {

// The rule of eval task identifiers: 1 to 128 bytes matching
// ^[a-zA-Z_][a-zA-Z0-9_-]*$. `field` names the value in messages
// ("task_id", "scenario_id"). Throws a VELK_SPEC_400_VALIDATION VelkError.
void parse_task_id(std::string_view field, std::string_view value);

// A text under the rule with the label "task_id"; a refusal is a read error
// whose message is the error's text form.
TaskId read_task_id(record::Source& source);
TaskId task_id_from_key(record::Source& source, std::string key);

struct TaskIdCodec {
  static TaskId read(record::Source& source) { return read_task_id(source); }
  static void write(record::Sink& sink, const TaskId& value) { sink.string(value.text()); }
};

}  // namespace velk::spec
