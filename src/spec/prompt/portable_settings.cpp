#include "spec/prompt/portable_settings.hpp"

namespace velk::spec {

using namespace velk::record;

const RecordSpec& describe(Tag<PortableSettings>) {
  static const RecordSpec spec("PortableSettings", Unknown::Refuse,
                               {
                                   optional<&PortableSettings::temperature>("temperature"),
                                   optional<&PortableSettings::top_p>("top_p"),
                                   optional<&PortableSettings::max_output_tokens>("max_output_tokens"),
                                   optional<&PortableSettings::top_k>("top_k"),
                                   optional<&PortableSettings::stop_sequences>("stop_sequences"),
                                   optional<&PortableSettings::seed>("seed"),
                                   optional<&PortableSettings::presence_penalty>("presence_penalty"),
                                   optional<&PortableSettings::frequency_penalty>("frequency_penalty"),
                               });
  return spec;
}

}  // namespace velk::spec
