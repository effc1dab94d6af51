#include "spec/kinds/verification_binding.hpp"

namespace velk::spec {

using namespace velk::record;

const RecordSpec& describe(Tag<VerificationBinding>) {
  static const RecordSpec spec(
      "VerificationBinding", Unknown::Refuse,
      {
          required<&VerificationBinding::verifier>("verifier"),
          optional<&VerificationBinding::runs_on, OptionalCodec<InlineableRefCodec<TriggerSpec>>>("runs_on"),
          defaulted_unless_empty<&VerificationBinding::on_failure, ListCodec<InlineableRefCodec<OperatorSpec>>>(
              "on_failure"),
      });
  return spec;
}

}  // namespace velk::spec
