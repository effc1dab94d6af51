#include "spec/verifier/verification_result.hpp"

#include "spec/kinds/utc_instant_codec.hpp"
#include "spec/verifier/task_id_rule.hpp"
#include "spec/verifier/verifier_implementation_tag.hpp"

namespace velk::spec {

using namespace velk::record;

FeatureDriftMap FeatureDriftMapCodec::read(Source& source) {
  if (source.peek_for(Kind::Object) != Kind::Object) source.fail_invalid_type("a map");
  FeatureDriftMap features;
  source.enter_object();
  within(source, Container::Object, [&] {
    while (auto name = source.next_key()) {
      if (!is_feature_name(*name)) {
        source.fail_here("identifier must match [a-z][a-z0-9_-]{2,63}");
      }
      features.insert_or_assign(std::move(*name), Codec<FeatureDriftReport>::read(source));
    }
    source.leave_object();
  });
  return features;
}

void FeatureDriftMapCodec::write(Sink& sink, const FeatureDriftMap& features) {
  MapCodec<FeatureDriftMap, Codec<FeatureDriftReport>>::write(sink, features);
}

const Enumeration<VerificationKind>& describe(Tag<VerificationKind>) {
  static const Enumeration<VerificationKind> spec("VerificationKind",
                                                  {{VerificationKind::DriftPsi, "drift_psi"},
                                                   {VerificationKind::DriftSpc, "drift_spc"},
                                                   {VerificationKind::DriftCustom, "drift_custom"},
                                                   {VerificationKind::EvalAssertion, "eval_assertion"},
                                                   {VerificationKind::EvalLlmJudge, "eval_llm_judge"},
                                                   {VerificationKind::EvalOther, "eval_other"},
                                                   {VerificationKind::TaskAssertion, "task_assertion"},
                                                   {VerificationKind::TaskLlmJudge, "task_llm_judge"},
                                                   {VerificationKind::Unknown, "unknown"}});
  return spec;
}

const Enumeration<VerificationVerdict>& describe(Tag<VerificationVerdict>) {
  static const Enumeration<VerificationVerdict> spec("VerificationVerdict",
                                                     {{VerificationVerdict::Passed, "passed"},
                                                      {VerificationVerdict::Failed, "failed"},
                                                      {VerificationVerdict::Inconclusive, "inconclusive"}});
  return spec;
}

const Enumeration<DriftVerdict>& describe(Tag<DriftVerdict>) {
  static const Enumeration<DriftVerdict> spec("DriftVerdict", {{DriftVerdict::NoDrift, "NoDrift"},
                                                               {DriftVerdict::Drift, "Drift"},
                                                               {DriftVerdict::Inconclusive, "Inconclusive"}});
  return spec;
}

const Enumeration<SkipReason>& describe(Tag<SkipReason>) {
  static const Enumeration<SkipReason> spec("SkipReason", {{SkipReason::ConditionFalse, "condition_false"},
                                                           {SkipReason::DependencySkipped, "dependency_skipped"}});
  return spec;
}

const RecordSpec& describe(Tag<DriftCounts>) {
  static const RecordSpec spec("DriftCounts", Unknown::Refuse,
                               {
                                   required<&DriftCounts::drifted_features>("drifted_features"),
                                   required<&DriftCounts::total_features>("total_features"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<EvalCounts>) {
  static const RecordSpec spec("EvalCounts", Unknown::Refuse,
                               {
                                   required<&EvalCounts::passed_tasks>("passed_tasks"),
                                   required<&EvalCounts::failed_tasks>("failed_tasks"),
                                   required<&EvalCounts::total_tasks>("total_tasks"),
                                   required<&EvalCounts::pass_rate_percent>("pass_rate_percent"),
                               });
  return spec;
}

const UnionSpec& describe(Tag<VerifierCounts>) {
  static const UnionSpec spec = UnionDecl<VerifierCounts>::internally_tagged("VerifierCounts", "implementation")
                                    .tag_read_by(&read_verifier_implementation_tag)
                                    .struct_variant<DriftCounts>("drift", "Drift")
                                    .struct_variant<EvalCounts>("eval", "Eval");
  return spec;
}

const RecordSpec& describe(Tag<FeatureDriftReport>) {
  static const RecordSpec spec("FeatureDriftReport", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&FeatureDriftReport::feature, FeatureNameCodec>("feature"),
                                   written_as_null(optional<&FeatureDriftReport::score>("score")),
                                   written_as_null(optional<&FeatureDriftReport::threshold>("threshold")),
                                   required<&FeatureDriftReport::verdict>("verdict"),
                                   optional<&FeatureDriftReport::evidence>("evidence"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<DriftReport>) {
  static const RecordSpec spec("DriftReport", Unknown::Ignore,
                               {
                                   required<&DriftReport::method>("method"),
                                   required<&DriftReport::features, FeatureDriftMapCodec>("features"),
                                   required<&DriftReport::verdict>("verdict"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AssertionResult>) {
  static const RecordSpec spec("AssertionResult", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&AssertionResult::task_id, TaskIdCodec>("task_id"),
                                   required<&AssertionResult::passed>("passed"),
                                   optional<&AssertionResult::actual>("actual"),
                                   required<&AssertionResult::expected>("expected"),
                                   required<&AssertionResult::op, ComparisonOperatorCodec>("operator"),
                                   optional<&AssertionResult::message>("message"),
                                   required<&AssertionResult::stage>("stage"),
                                   required<&AssertionResult::started_at, UtcInstantCodec>("started_at"),
                                   required<&AssertionResult::duration_ms>("duration_ms"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<SkippedTask>) {
  static const RecordSpec spec(
      "SkippedTask", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {
          required<&SkippedTask::task_id, TaskIdCodec>("task_id"),
          required<&SkippedTask::reason>("reason"),
          optional<&SkippedTask::upstream_task_id, OptionalCodec<TaskIdCodec>>("upstream_task_id"),
      });
  return spec;
}

const RecordSpec& describe(Tag<EvalReport>) {
  static const RecordSpec spec("EvalReport", Unknown::Refuse,
                               {
                                   required<&EvalReport::results>("results"),
                                   required<&EvalReport::skipped>("skipped"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<TaskResultDetail>) {
  static const RecordSpec spec("Task", Unknown::Refuse, {required<&TaskResultDetail::result>("result")});
  return spec;
}

const UnionSpec& describe(Tag<VerificationExecutionDetail>) {
  static const UnionSpec spec = UnionDecl<VerificationExecutionDetail>::externally_tagged("VerificationExecutionDetail")
                                    .variant<DriftReport>("drift")
                                    .variant<EvalReport>("eval")
                                    .struct_variant<TaskResultDetail>("task", "Task");
  return spec;
}

}  // namespace velk::spec
