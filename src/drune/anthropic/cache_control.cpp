#include "drune/anthropic/cache_control.hpp"

namespace velk::drune {

const record::RecordSpec& describe(record::Tag<AnthropicCacheControl>) {
  using namespace record;
  static const RecordSpec spec("AnthropicCacheControl", Unknown::Refuse,
                               {
                                   required<&AnthropicCacheControl::kind>("type"),
                                   optional<&AnthropicCacheControl::ttl>("ttl"),
                               });
  return spec;
}

}  // namespace velk::drune
