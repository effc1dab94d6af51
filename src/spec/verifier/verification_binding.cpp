#include "spec/verifier/verification_binding.hpp"

#include "spec/kinds/operator_spec.hpp"
#include "spec/kinds/trigger_spec.hpp"
#include "spec/verifier/reading.hpp"

namespace velk::spec {

using namespace velk::record;

namespace {

// Inline bodies: a Trigger card's spec, an Operator card's spec.
using RunsOnCodec = OptionalCodec<InlineTargetRefCodec<TriggerSpecCodec>>;
using OnFailureCodec = ListCodec<InlineTargetRefCodec<Codec<OperatorSpec>>>;

}  // namespace

const RecordSpec& describe(Tag<VerificationBinding>) {
  static const RecordSpec spec("VerificationBinding", Unknown::Refuse,
                               {
                                   required<&VerificationBinding::verifier>("verifier"),
                                   leave_off(optional<&VerificationBinding::runs_on, RunsOnCodec>("runs_on")),
                                   defaulted_unless_empty<&VerificationBinding::on_failure, OnFailureCodec>("on_failure"),
                               });
  return spec;
}

std::vector<VerificationBinding> read_verification_bindings(const Json& value) {
  return read_spec_value<std::vector<VerificationBinding>>(value);
}

}  // namespace velk::spec
