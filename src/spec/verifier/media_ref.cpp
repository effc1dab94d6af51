#include "spec/verifier/media_ref.hpp"

#include "base/record/record.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::spec {
namespace {

struct MediaIdCodec {
  static std::string read(record::Source& source) {
    std::string id = record::read_text(source);
    if (!is_valid_identifier(id, kShortNameMinLength)) source.fail_here("identifier must match [a-z][a-z0-9_-]{2,63}");
    return id;
  }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

}  // namespace

const record::Enumeration<MediaKind>& describe(record::Tag<MediaKind>) {
  static const record::Enumeration<MediaKind> spec("MediaKind",
                                                   {{MediaKind::Image, "image"}, {MediaKind::Document, "document"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<MediaRef>) {
  using namespace record;
  static const RecordSpec spec("MediaRef", Unknown::Ignore,
                               {
                                   required<&MediaRef::id, MediaIdCodec>("id"),
                                   required<&MediaRef::kind>("kind"),
                                   required<&MediaRef::uri>("uri"),
                                   optional<&MediaRef::media_type>("media_type"),
                               });
  return spec;
}

}  // namespace velk::spec
