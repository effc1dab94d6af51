#include "spec/kinds/verification_binding.hpp"

#include "spec/kinds/operator_spec.hpp"
#include "spec/kinds/trigger_spec.hpp"

namespace velk::spec {

using namespace velk::record;

namespace {

// An inline body taken only when `BodyCodec` reads the whole value, then
// kept as written.
template <typename BodyCodec>
struct WrittenBodyCodec {
  static Json read(Source& source) {
    const Content input = source.take_content();
    BufferedSource buffered(input, Form::Buffered, source.flavour());
    static_cast<void>(BodyCodec::read(buffered));
    return json_from_content(input);
  }
  static void write(Sink& sink, const Json& body) { sink.json(body); }
};

// Inline bodies: a Trigger card's spec, an Operator card's spec.
using RunsOnCodec = OptionalCodec<InlineableRefCodec<Json, WrittenBodyCodec<Codec<TriggerSpec>>>>;
using OnFailureCodec = ListCodec<InlineableRefCodec<Json, WrittenBodyCodec<Codec<OperatorSpec>>>>;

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

}  // namespace velk::spec
