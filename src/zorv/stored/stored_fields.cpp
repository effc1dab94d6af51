#include "zorv/stored/stored_fields.hpp"

#include <array>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "spec/verifier/task_id_rule.hpp"

namespace velk::zorv {

using namespace velk::record;
using spec::ContextCapture;

namespace {

constexpr std::array<std::pair<std::string_view, ContextCapture>, 3> kModes = {
    {{"full", ContextCapture::Full}, {"hash", ContextCapture::Hash}, {"redact", ContextCapture::Redact}}};

ContextCapture mode_named(Source& source, const std::string& name) {
  for (const auto& [text, mode] : kModes) {
    if (text == name) return mode;
  }
  source.fail_here("unknown variant `" + name + "`, expected one of `full`, `hash`, `redact`");
}

// A gate read through its tagged form keeps the members after the tag until
// the object closes; a fault found in them gets the place where the object
// ended.
spec::EvalPassGate read_gate_placed(Source& source) {
  const Kind kind = source.peek();
  try {
    return Codec<spec::EvalPassGate>::read(source);
  } catch (const ReadError& error) {
    throw source.place(error, kind == Kind::Array ? Container::Array : Container::Object);
  }
}

}  // namespace

std::optional<ContextCapture> read_context_capture_mode(Source& source) {
  const Kind kind = source.peek();
  if (kind == Kind::Null) {
    source.take_null();
    return std::nullopt;
  }
  if (kind == Kind::String) return mode_named(source, source.take_string());
  if (kind != Kind::Object) source.fail_at_next("expected value");
  source.enter_object();
  auto name = source.next_key();
  if (!name) source.fail_at_next("expected value");
  const ContextCapture mode = mode_named(source, *name);
  if (source.peek() != Kind::Null) source.fail_invalid_type("unit");
  source.take_null();
  if (source.next_key()) source.fail_here("expected value");
  source.leave_object();
  return mode;
}

std::optional<spec::EvalPassGate> read_optional_pass_gate(Source& source) {
  if (source.peek() == Kind::Null) {
    source.take_null();
    return std::nullopt;
  }
  return read_gate_placed(source);
}

spec::EvalPassGate read_pass_gate(Source& source) { return read_gate_placed(source); }

TaskPassRates read_task_pass_rate_map(Source& source) {
  const Kind kind = source.peek();
  if (kind == Kind::Array) source.fail_at_next("invalid type: " + source.take_found() + ", expected a map");
  if (kind != Kind::Object) source.fail_invalid_type("a map");
  source.enter_object();
  TaskPassRates rates;
  while (auto key = source.next_key()) {
    spec::TaskId task = spec::task_id_from_key(source, std::move(*key));
    rates.insert_or_assign(task.text(), Codec<double>::read(source));
  }
  source.leave_object();
  return rates;
}

}  // namespace velk::zorv
