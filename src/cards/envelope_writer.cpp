#include "cards/envelope_writer.hpp"

#include "base/record/record.hpp"

namespace velk::cards {
namespace {

struct EnvelopeToWriteCodec {
  static void write(record::Sink& sink, const EnvelopeToWrite& envelope) { envelope.write(sink); }
};

}  // namespace

void EnvelopeToWrite::write(record::Sink& sink) const {
  if (const auto* card = std::get_if<const Card*>(&envelope_)) {
    CardCodec::write(sink, **card);
  } else {
    std::get<const HolderEnvelopeWriter*>(envelope_)->write(sink);
  }
}

std::string write_card_envelope_json(EnvelopeToWrite envelope) {
  return record::write_text<EnvelopeToWrite, EnvelopeToWriteCodec>(envelope);
}

std::string write_card_document_json(EnvelopeToWrite envelope) {
  return record::write_indented_text<EnvelopeToWrite, EnvelopeToWriteCodec>(envelope);
}

Json write_card_envelope_value(EnvelopeToWrite envelope) {
  return record::write_value<EnvelopeToWrite, EnvelopeToWriteCodec>(envelope);
}

std::string write_card_yaml(EnvelopeToWrite envelope) {
  return record::write_yaml<EnvelopeToWrite, EnvelopeToWriteCodec>(envelope);
}

}  // namespace velk::cards
