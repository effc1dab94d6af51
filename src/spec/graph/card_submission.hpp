#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/value/json.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::spec {

// A version text that is not an exact pin (a bare partial version).
struct PartialVersion {
  std::string text;
  friend bool operator==(const PartialVersion&, const PartialVersion&) = default;
};

// A submission's version: absent, an exact pin, or a partial text.
using SubmissionVersion = std::variant<std::monostate, VersionBlock, PartialVersion>;

// One card submitted for registration, as far as the card graph reads it:
// kind, identity parts and the spec as written (not yet decoded).
struct CardSubmission {
  CardKind kind = CardKind::Data;
  CardName name;
  SubmissionVersion version;
  std::optional<SpaceName> space;
  std::optional<CardUid> uid;
  Json spec;
  friend bool operator==(const CardSubmission&, const CardSubmission&) = default;
};

// The version a submission without an exact pin takes.
inline constexpr std::string_view kPlaceholderVersion = "0.0.0";

// Copies of the submissions, each with an exact pin (the placeholder when
// it had none). Throws GraphError: EmptySubmissionSet for no submission,
// SpaceRequired at the first submission without a space.
std::vector<CardSubmission> prepare_graph_submissions(const std::vector<CardSubmission>& submissions);

// The submission's identity; nothing when the version is not an exact pin
// or the space is absent.
std::optional<CardRef> submission_card_ref(const CardSubmission& submission);

}  // namespace velk::spec
