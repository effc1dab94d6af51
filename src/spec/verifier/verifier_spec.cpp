#include "spec/verifier/verifier_spec.hpp"

#include "spec/verifier/reading.hpp"

namespace velk::spec {

using namespace velk::record;

const UnionSpec& describe(Tag<VerifierTask>) {
  static const UnionSpec spec = UnionDecl<VerifierTask>::internally_tagged("VerifierTask", "kind")
                                    .variant<AssertionTask>("assertion")
                                    .variant<LlmJudgeTask>("llm_judge");
  return spec;
}

VerifierTask VerifierTaskCodec::read(Source& source) {
  VerifierTask task = Codec<VerifierTask>::read(source);
  const bool single_check =
      std::visit([](const auto& record) { return record.depends_on.empty() && !record.condition.has_value(); }, task);
  if (!single_check) source.fail_here("a task Verifier runs one check; depends_on and condition do not apply");
  return task;
}

void VerifierTaskCodec::write(Sink& sink, const VerifierTask& task) { Codec<VerifierTask>::write(sink, task); }

const UnionSpec& describe(Tag<VerifierImplementation>) {
  static const UnionSpec spec =
      UnionDecl<VerifierImplementation>::adjacently_tagged("VerifierImplementation", "kind", "spec", Unknown::Refuse)
          .tag_read_as(AdjacentTag::NameInObjectForm)
          .variant<DriftSpec>("drift")
          .variant<EvalSpec>("eval")
          .variant<VerifierTask, VerifierTaskCodec>("task");
  return spec;
}

const RecordSpec& describe(Tag<VerifierSpec>) {
  static const RecordSpec spec("VerifierSpec", Unknown::Refuse,
                               {
                                   optional<&VerifierSpec::description>("description"),
                                   required<&VerifierSpec::implementation>("implementation"),
                               });
  return spec;
}

}  // namespace velk::spec
