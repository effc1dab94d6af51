#include "client/registry/hydration_summary.hpp"

#include <string>

#include "base/failure/write_error.hpp"
#include "base/text/utf8.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {
namespace {

struct DestinationCodec {
  static void write(record::Sink& sink, const std::filesystem::path& destination) {
    const std::string text = destination.string();
    if (!text::is_valid_utf8(text)) throw WriteError("path contains invalid UTF-8 characters");
    sink.string(text);
  }
};

struct ModeNameCodec {
  static void write(record::Sink& sink, HydrationMode mode) { sink.string(hydration_mode_name(mode)); }
};

}  // namespace

const record::RecordSpec& describe(record::Tag<HydrationSummary>) {
  using namespace record;
  static const RecordSpec spec("HydrationSummary", Unknown::Refuse,
                               {
                                   required<&HydrationSummary::root>("root"),
                                   required<&HydrationSummary::destination, DestinationCodec>("destination"),
                                   required<&HydrationSummary::mode, ModeNameCodec>("mode"),
                                   required<&HydrationSummary::card_count>("card_count"),
                                   required<&HydrationSummary::artifact_count>("artifact_count"),
                                   required<&HydrationSummary::downloaded_artifact_count>("downloaded_artifact_count"),
                               });
  return spec;
}

}  // namespace velk::client
