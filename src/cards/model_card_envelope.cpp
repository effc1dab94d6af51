#include "cards/model_card_envelope.hpp"

#include <utility>

#include "base/record/record.hpp"
#include "cards/envelope_writer.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/model_data/model_spec_check.hpp"

namespace velk::cards {
namespace {

spec::VelkError model_envelope_error(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::ModelValidation, std::move(message));
}

std::vector<spec::CardRef> resolved_card_refs(const std::vector<spec::Ref>& refs) {
  std::vector<spec::CardRef> resolved;
  resolved.reserve(refs.size());
  for (const spec::Ref& ref : refs) {
    const spec::CardRef* named = spec::named_card(ref);
    if (named == nullptr) {
      throw model_envelope_error("ModelCard contains unresolved card reference path: " +
                                 std::get<spec::PathRef>(ref.form).path);
    }
    resolved.push_back(*named);
  }
  return resolved;
}

}  // namespace

spec::ModelSpec model_spec_from_holder(const ModelCardMetadata& metadata) {
  spec::ModelSpec model;
  model.interface = metadata.interface;
  model.task_type = metadata.task_type;
  model.signature = metadata.signature;
  model.sample_input = metadata.sample_input;
  model.card_refs.reserve(metadata.card_refs.size());
  for (const spec::CardRef& ref : metadata.card_refs) model.card_refs.push_back(spec::Ref{ref});
  return model;
}

spec::ModelSpec checked_model_spec(const ModelCardMetadata& metadata) {
  spec::ModelSpec model = model_spec_from_holder(metadata);
  spec::validate_model_spec(model);
  return model;
}

Card build_model_card_envelope(const ModelCard& card) {
  spec::ModelSpec checked = checked_model_spec(card.metadata);
  return holder_envelope(spec::CardKind::Model, card, spec::CardSpec(std::move(checked)));
}

HolderEnvelopeWriter model_holder_envelope(const ModelCard& card) {
  spec::ModelSpec checked = checked_model_spec(card.metadata);
  return HolderEnvelopeWriter(spec::CardKind::Model, card, [model = std::move(checked)](record::Sink& sink) {
    record::Codec<spec::ModelSpec>::write(sink, model);
  });
}

ModelCard model_card_from_envelope(Card card) {
  if (card.api_version != kApiVersion || card.kind != spec::CardKind::Model) {
    throw model_envelope_error("ModelCard envelope must use apiVersion velk/v1 and kind Model");
  }
  spec::ModelSpec* model = card.spec.get_if<spec::ModelSpec>();
  if (model == nullptr) throw model_envelope_error("ModelCard envelope spec must be a Model spec");
  spec::validate_model_spec(*model);
  Metadata& metadata = card.metadata;
  if (!metadata.version || metadata.version->kind != VersionPin::Kind::Pin) {
    throw model_envelope_error("ModelCard envelope missing resolved version pin");
  }
  std::vector<spec::CardRef> card_refs = resolved_card_refs(model->card_refs);
  if (!metadata.space) throw model_envelope_error("ModelCard envelope missing space in metadata");
  if (!metadata.uid) throw model_envelope_error("ModelCard envelope missing uid in metadata");
  return ModelCard{holder_identity_from_envelope(metadata),
                   ModelCardMetadata{
                       .interface = std::move(model->interface),
                       .task_type = model->task_type,
                       .signature = std::move(model->signature),
                       .sample_input = model->sample_input,
                       .card_refs = std::move(card_refs),
                   },
                   std::move(metadata.artifact_hash)};
}

std::string model_card_envelope_json(const ModelCard& card) {
  return write_card_envelope_json(model_holder_envelope(card));
}

}  // namespace velk::cards
