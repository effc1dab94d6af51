#pragma once

#include <optional>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/common/ref.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/verifier/eval_options.hpp"
#include "spec/verifier/eval_task.hpp"

namespace velk::spec {

// The body of an eval verifier.
struct EvalSpec {
  std::optional<Ref> dataset;
  TaskMap tasks;
  std::optional<Workflow> workflow;
  std::optional<EvalSampling> sampling;
  std::optional<EvalPassGate> pass_gate;
  std::optional<ContextCapture> context_capture;
  friend bool operator==(const EvalSpec&, const EvalSpec&) = default;
};

// The refusals of a dataset that names a card other than a Data card, and of
// an LLM judge that names a card other than an Agent card.
VelkError dataset_ref_kind_error(CardKind kind);
VelkError judge_ref_kind_error(CardKind kind);

// A dataset reference, refused as soon as it is read when it names a card
// that is not a Data card.
struct DatasetRefCodec {
  static Ref read(record::Source& source);
  static void write(record::Sink& sink, const Ref& value) { write_ref(sink, value); }
};

const record::RecordSpec& describe(record::Tag<EvalSpec>);

}  // namespace velk::spec
