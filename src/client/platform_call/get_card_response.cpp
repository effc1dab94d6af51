#include "client/platform_call/get_card_response.hpp"

#include <utility>

#include "base/failure/read_error.hpp"
#include "cards/card_helper.hpp"
#include "cards/envelope_readers.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::client {
namespace {

// The envelope's members first, then its apiVersion and its spec by kind; a
// failure of that second step is placed where the envelope ends.
struct CardEnvelopeCodec {
  static cards::Card read(record::Source& source) {
    cards::CardHelper helper = record::Codec<cards::CardHelper>::read(source);
    try {
      return cards::finish_card_envelope(std::move(helper));
    } catch (const ReadError& failure) {
      source.fail_here(failure.message());
    }
  }
  static void write(record::Sink& sink, const cards::Card& card) { cards::CardCodec::write(sink, card); }
};

}  // namespace

const record::RecordSpec& describe(record::Tag<GetCardResponse>) {
  using namespace record;
  static const RecordSpec spec("GetCardResponse", Unknown::Ignore,
                               {
                                   required<&GetCardResponse::card, CardEnvelopeCodec>("card"),
                                   required<&GetCardResponse::created_at, spec::UtcInstantCodec>("created_at"),
                                   required<&GetCardResponse::updated_at, spec::UtcInstantCodec>("updated_at"),
                               });
  return spec;
}

}  // namespace velk::client
