#include "cards/holder_envelope_writer.hpp"

#include <utility>

#include "cards/card_helper.hpp"

namespace velk::cards {

HolderEnvelopeWriter::HolderEnvelopeWriter(spec::CardKind kind, const HolderIdentity& identity, SpecWriter write_spec)
    : HolderEnvelopeWriter(holder_card_ref(kind, identity), identity, std::move(write_spec)) {}

HolderEnvelopeWriter::HolderEnvelopeWriter(spec::CardRef checked, const HolderIdentity& identity, SpecWriter write_spec)
    : checked_(std::move(checked)), identity_(&identity), write_spec_(std::move(write_spec)) {}

void HolderEnvelopeWriter::write(record::Sink& sink) const {
  sink.begin_object();
  sink.key("apiVersion");
  sink.string(kApiVersion);
  sink.key("kind");
  record::Codec<spec::CardKind>::write(sink, checked_.kind);
  sink.key("metadata");
  write_metadata(sink);
  sink.key("spec");
  write_spec_(sink);
  sink.key("relationships");
  sink.begin_object();
  sink.end_object();
  sink.end_object();
}

void HolderEnvelopeWriter::write_metadata(record::Sink& sink) const {
  sink.begin_object();
  sink.key("name");
  sink.string(checked_.name.text());
  sink.key("version");
  sink.string(checked_.version.text());
  sink.key("space");
  sink.string(checked_.space->text());
  if (checked_.uid) {
    sink.key("uid");
    sink.string(checked_.uid->text());
  }
  if (!identity_->labels.empty()) {
    sink.key("labels");
    spec::LabelMapCodec::write(sink, identity_->labels);
  }
  if (!identity_->annotations.empty()) {
    sink.key("annotations");
    AnnotationMapCodec::write(sink, identity_->annotations);
  }
  sink.end_object();
}

}  // namespace velk::cards
