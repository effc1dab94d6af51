#include "spec/prompt/authored_prompt.hpp"

namespace velk::spec {

namespace {

// "provider" must be given and is converted as soon as it is read; a prompt
// built in code may leave it unset, and then nothing is written.
struct RequiredProviderCodec {
  static std::optional<drune::ProviderName> read(record::Source& source) {
    return drune::ProviderNameCodec::read(source);
  }
  static void write(record::Sink& sink, const std::optional<drune::ProviderName>& name) {
    if (name) drune::ProviderNameCodec::write(sink, *name);
  }
};

using OptionalJsonObject = record::OptionalCodec<record::JsonObjectCodec>;

}  // namespace

const record::RecordSpec& describe(record::Tag<AuthoredPrompt>) {
  using namespace velk::record;
  static const RecordSpec spec("AuthoredPrompt", Unknown::Refuse,
                               {
                                   required<&AuthoredPrompt::provider, RequiredProviderCodec>("provider"),
                                   required<&AuthoredPrompt::model>("model"),
                                   optional<&AuthoredPrompt::format>("format"),
                                   optional<&AuthoredPrompt::body, OptionalJsonObject>("body"),
                                   optional<&AuthoredPrompt::system>("system"),
                                   optional<&AuthoredPrompt::messages>("messages"),
                                   optional<&AuthoredPrompt::settings>("settings"),
                                   optional<&AuthoredPrompt::response_format, OptionalJsonObject>("response_format"),
                               });
  return spec;
}

}  // namespace velk::spec
