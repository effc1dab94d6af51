#include "gandrel/observe/media_ref.hpp"

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "gandrel/observe/feature_map.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel::observe {
namespace {

struct MediaIdCodec {
  static std::string read(record::Source& source) {
    std::string text = record::read_text(source);
    if (!is_feature_name(text)) source.fail_here("identifier must match [a-z][a-z0-9_-]{2,63}");
    return text;
  }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

}  // namespace

const record::Enumeration<EvalMediaKind>& describe(record::Tag<EvalMediaKind>) {
  static const record::Enumeration<EvalMediaKind> spec(
      "MediaKind", {{EvalMediaKind::Image, "image"}, {EvalMediaKind::Document, "document"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<MediaRef>) {
  using namespace record;
  static const RecordSpec spec("MediaRef", Unknown::Ignore,
                               {
                                   required<&MediaRef::id, MediaIdCodec>("id"),
                                   required<&MediaRef::kind>("kind"),
                                   required<&MediaRef::uri>("uri"),
                                   leave_off(optional<&MediaRef::media_type>("media_type")),
                               });
  return spec;
}

std::vector<MediaRef> read_media_refs(std::string_view text) {
  try {
    return record::read_from_text<std::vector<MediaRef>>(text);
  } catch (const ReadError& error) {
    Json details = Json::object();
    details["field"] = "media";
    throw spec::VelkError(spec::VelkErrorKind::Validation,
                          std::string("observe.eval media is invalid: ") + error.what(), std::move(details));
  }
}

Json media_ref_value(const MediaRef& media) { return record::write_value(media); }

}  // namespace velk::gandrel::observe
