#pragma once

// A Model card as its Python holder keeps it (identity, labels,
// annotations and the metadata its spec is built from), and the envelope it
// becomes or is rebuilt from.

#include <optional>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "cards/holder_envelope_writer.hpp"
#include "cards/holder_identity.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/model_data/model_spec.hpp"

namespace velk::cards {

// What a local Model card accumulates before its spec is built. A holder
// built without an interface holds the empty Custom record.
struct ModelCardMetadata {
  spec::ModelInterface interface = spec::model_interface::CustomMeta{};
  spec::TaskType task_type = spec::TaskType::Other;
  spec::ModelSignature signature;
  std::optional<spec::SampleInput> sample_input;
  std::vector<spec::CardRef> card_refs;

  friend bool operator==(const ModelCardMetadata&, const ModelCardMetadata&) = default;
};

// The card apart from its envelope: its identity and its metadata.
struct ModelCard : HolderIdentity {
  ModelCardMetadata metadata;
  // The server's artifact manifest hash of a registered card.
  std::optional<std::string> artifact_hash;
};

// The spec of the metadata: task type, signature, sample input, interface
// and the card references as reference forms.
spec::ModelSpec model_spec_from_holder(const ModelCardMetadata& metadata);

// model_spec_from_holder, then the model spec check; throws its
// ModelSpecError.
spec::ModelSpec checked_model_spec(const ModelCardMetadata& metadata);

// The checked spec, then the checked identity: apiVersion "velk/v1", kind
// Model, the labels and annotations as held, no hashes, relationships or
// status.
Card build_model_card_envelope(const ModelCard& card);

// The writer of build_model_card_envelope's envelope for the card, checked
// in the same order; it keeps the checked spec and refers to the card's
// identity, which must outlive it.
HolderEnvelopeWriter model_holder_envelope(const ModelCard& card);

// The card of an envelope, checked in this order, each refusal
// VELK_MODEL_400_VALIDATION without details unless said: apiVersion and kind
// Model, a Model spec, the model spec check (its own error), an exact
// version, card references without paths, a space, a uid. The labels and
// annotations are taken as they are, the artifact hash kept; everything
// else of the envelope is dropped.
ModelCard model_card_from_envelope(Card card);

// model_holder_envelope written as compact JSON text.
std::string model_card_envelope_json(const ModelCard& card);

}  // namespace velk::cards
