#pragma once

#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/verifier/drift_spec.hpp"
#include "spec/verifier/eval_spec.hpp"
#include "spec/verifier/eval_task.hpp"

namespace velk::spec {

// The single check of a task verifier: an assertion or an LLM judge without
// dependencies or condition.
struct VerifierTask : std::variant<AssertionTask, LlmJudgeTask> {
  using variant::variant;
};

// Which of three kinds of verifier a card is, with its body.
struct VerifierImplementation : std::variant<DriftSpec, EvalSpec, VerifierTask> {
  using variant::variant;
};

// The spec of a Verifier card.
struct VerifierSpec {
  std::optional<std::string> description;
  VerifierImplementation implementation;
  friend bool operator==(const VerifierSpec&, const VerifierSpec&) = default;
};

struct VerifierTaskCodec {
  static VerifierTask read(record::Source& source);
  static void write(record::Sink& sink, const VerifierTask& task);
};

const record::UnionSpec& describe(record::Tag<VerifierTask>);
// Adjacently tagged by `kind` with the body in `spec`; the kind is read as a
// name (or its one-member object form), and a body met before its kind is
// held aside until the kind arrives.
const record::UnionSpec& describe(record::Tag<VerifierImplementation>);
const record::RecordSpec& describe(record::Tag<VerifierSpec>);

}  // namespace velk::spec
