#include "spec/verifier/eval_spec.hpp"

#include <string>

#include "spec/verifier/reading.hpp"

namespace velk::spec {

using namespace velk::record;

namespace {

// `refusal` is the message up to the kind's name.
VelkError ref_kind_error(std::string_view refusal, std::string_view field, std::string_view expected, CardKind kind) {
  const std::string got(card_kind_name(kind));
  Json details = Json::object();
  details["field"] = field;
  details["expected"] = expected;
  details["got"] = got;
  return VelkError(VelkErrorKind::ZorvEvalRefKindMismatch, std::string(refusal) + got, std::move(details));
}

}  // namespace

VelkError dataset_ref_kind_error(CardKind kind) {
  return ref_kind_error("dataset_ref must reference a Data card; got ", "dataset", "Data", kind);
}

VelkError judge_ref_kind_error(CardKind kind) {
  return ref_kind_error("llm_judge_task.judge_ref must reference an Agent card; got ", "llm_judge.judge_ref", "Agent",
                        kind);
}

Ref DatasetRefCodec::read(Source& source) {
  Ref ref = read_ref(source);
  if (const CardRef* card = named_card(ref); card != nullptr && card->kind != CardKind::Data) {
    source.fail_here(dataset_ref_kind_error(card->kind).text());
  }
  return ref;
}

const RecordSpec& describe(Tag<EvalSpec>) {
  static const RecordSpec spec("EvalSpec", Unknown::Refuse,
                               {
                                   optional<&EvalSpec::dataset, OptionalCodec<DatasetRefCodec>>("dataset"),
                                   required<&EvalSpec::tasks, TaskMapCodec>("tasks"),
                                   optional<&EvalSpec::workflow>("workflow"),
                                   optional<&EvalSpec::sampling>("sampling"),
                                   optional<&EvalSpec::pass_gate>("pass_gate"),
                                   optional<&EvalSpec::context_capture>("context_capture"),
                               });
  return spec;
}

}  // namespace velk::spec
