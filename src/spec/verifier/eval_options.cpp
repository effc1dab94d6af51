#include "spec/verifier/eval_options.hpp"

#include "spec/verifier/json_path_rule.hpp"

namespace velk::spec {

using namespace velk::record;

const Enumeration<WorkflowFieldType>& describe(Tag<WorkflowFieldType>) {
  static const Enumeration<WorkflowFieldType> spec("WorkflowFieldType",
                                                   {{WorkflowFieldType::String, "string"},
                                                    {WorkflowFieldType::Integer, "integer"},
                                                    {WorkflowFieldType::Float, "float"},
                                                    {WorkflowFieldType::Boolean, "boolean"},
                                                    {WorkflowFieldType::Object, "object"},
                                                    {WorkflowFieldType::Array, "array"},
                                                    {WorkflowFieldType::Any, "any"}},
                                                   Positions::FromBuffered);
  return spec;
}

const RecordSpec& describe(Tag<Workflow>) {
  static const RecordSpec spec("Workflow", Unknown::Refuse, {required<&Workflow::fields>("fields")});
  return spec;
}

const RecordSpec& describe(Tag<RatioSampling>) {
  static const RecordSpec spec("Ratio", Unknown::Refuse, {required<&RatioSampling::ratio>("ratio")});
  return spec;
}

const RecordSpec& describe(Tag<HashBucketSampling>) {
  static const RecordSpec spec("DeterministicByHash", Unknown::Refuse,
                               {
                                   required<&HashBucketSampling::key_path, JsonPathCodec>("key_path"),
                                   required<&HashBucketSampling::modulus>("modulus"),
                                   required<&HashBucketSampling::bucket>("bucket"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<EveryNthSampling>) {
  static const RecordSpec spec("EveryNth", Unknown::Refuse, {required<&EveryNthSampling::n>("n")});
  return spec;
}

const UnionSpec& describe(Tag<EvalSampling>) {
  static const UnionSpec spec = UnionDecl<EvalSampling>::internally_tagged("EvalSampling", "kind")
                                    .struct_variant<RatioSampling>("ratio", "Ratio")
                                    .struct_variant<HashBucketSampling>("deterministic_by_hash", "DeterministicByHash")
                                    .struct_variant<EveryNthSampling>("every_nth", "EveryNth");
  return spec;
}

const RecordSpec& describe(Tag<OverallPassRateGate>) {
  static const RecordSpec spec("OverallPassRate", Unknown::Refuse,
                               {required<&OverallPassRateGate::threshold>("threshold")});
  return spec;
}

const RecordSpec& describe(Tag<PerJudgePassRateGate>) {
  static const RecordSpec spec("PerJudgePassRate", Unknown::Refuse,
                               {required<&PerJudgePassRateGate::threshold>("threshold")});
  return spec;
}

const UnionSpec& describe(Tag<EvalPassGate>) {
  static const UnionSpec spec = UnionDecl<EvalPassGate>::internally_tagged("EvalPassGate", "kind")
                                    .struct_variant<OverallPassRateGate>("overall_pass_rate", "OverallPassRate")
                                    .struct_variant<PerJudgePassRateGate>("per_judge_pass_rate", "PerJudgePassRate")
                                    .unit_variant<AllPassGate>("all_pass", "AllPass");
  return spec;
}

const Enumeration<ContextCapture>& describe(Tag<ContextCapture>) {
  static const Enumeration<ContextCapture> spec(
      "ContextCapture",
      {{ContextCapture::Full, "full"}, {ContextCapture::Hash, "hash"}, {ContextCapture::Redact, "redact"}},
      Positions::FromBuffered);
  return spec;
}

}  // namespace velk::spec
