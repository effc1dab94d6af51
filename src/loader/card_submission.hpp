#pragma once

#include <string>
#include <vector>

#include "cards/metadata.hpp"
#include "loader/card_envelope.hpp"
#include "loader/card_file.hpp"
#include "loader/loader_diagnostic.hpp"
#include "loader/spec_text.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::loader {

// A loaded card in the form in which it is submitted for registration.
struct CardSubmission {
  // After the workspace defaults and path resolution.
  cards::Metadata metadata;
  std::string api_version;
  std::vector<ArtifactManifestEntry> artifacts;
  // The typed spec written as compact JSON text.
  SpecText spec;
  spec::CardKind kind = spec::CardKind::Data;

  friend bool operator==(const CardSubmission&, const CardSubmission&) = default;
};

// Appends one diagnostic, naming the card's file, per reference site of its
// spec (in site order) that is not a card reference with a space and
// without a uid: VELK_REGISTRY_400_UNRESOLVED_PATH_REF "unresolved path
// reference at <label>" with details {"field": label} for a path left in
// place; VELK_LOADER_400_INVALID_ENVELOPE "reference at <label> must omit
// server-managed uid", or else "reference has no resolved space at <label>".
// Inline bodies pass.
void check_card_references(const LoadedCard& card, LoaderDiagnostics& diagnostics);

// The card as a submission, which takes over its metadata, API version and
// artifacts; the rest of the card is released with it. Throws LoaderFailure
// with VELK_LOADER_400_INVALID_ENVELOPE "Unable to serialize <Kind> spec:
// <writer error>" when the spec cannot be written.
CardSubmission to_card_submission(LoadedCard card);

}  // namespace velk::loader
