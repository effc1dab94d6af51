#include "spec/prompt/portable_settings.hpp"

namespace velk::spec {

using namespace velk::record;

const RecordSpec& describe(Tag<PortableSettings>) {
  static const RecordSpec spec("PortableSettings", Unknown::Refuse,
                               {
                                   leave_off(optional<&PortableSettings::temperature>("temperature")),
                                   leave_off(optional<&PortableSettings::top_p>("top_p")),
                                   leave_off(optional<&PortableSettings::max_output_tokens>("max_output_tokens")),
                                   leave_off(optional<&PortableSettings::top_k>("top_k")),
                                   leave_off(optional<&PortableSettings::stop_sequences>("stop_sequences")),
                                   leave_off(optional<&PortableSettings::seed>("seed")),
                                   leave_off(optional<&PortableSettings::presence_penalty>("presence_penalty")),
                                   leave_off(optional<&PortableSettings::frequency_penalty>("frequency_penalty")),
                               });
  return spec;
}

}  // namespace velk::spec
