#include "spec/kinds/non_secret_value.hpp"

#include "base/record/messages.hpp"
#include "spec/identity/secret_values.hpp"

namespace velk::spec {

const record::UnionSpec& describe(record::Tag<NonSecretValue>) {
  using namespace velk::record;
  static const UnionSpec spec =
      UnionDecl<NonSecretValue>::adjacently_tagged("NonSecretValue", "type", "value", Unknown::Ignore)
          .tag_read_as(AdjacentTag::Name)
          .variant<std::string>("str")
          .variant<double>("number")
          .variant<bool>("bool")
          .variant<std::vector<NonSecretValue>, ListCodec<NonSecretValueCodec>>("list")
          .variant<ValueMap, ValueMapCodec>("object");
  return spec;
}

// Free-form values are stored and shown in the clear, so a text that looks
// like a credential is refused; the message does not repeat the text.
NonSecretValue NonSecretValueCodec::read(record::Source& source) {
  NonSecretValue value;
  record::read_union(source, describe(record::Tag<NonSecretValue>{}), &value);
  if (const auto* text = std::get_if<std::string>(&value); text != nullptr && looks_like_secret(*text)) {
    source.fail_here(record::invalid_value(kSecretLookingFound, kNonSecretExpected));
  }
  return value;
}

void NonSecretValueCodec::write(record::Sink& sink, const NonSecretValue& value) {
  record::write_union(sink, describe(record::Tag<NonSecretValue>{}), &value);
}

}  // namespace velk::spec
