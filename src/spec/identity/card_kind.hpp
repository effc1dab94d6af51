#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velk::spec {

// The kinds of card. External is reserved for forward compatibility: it has
// a name and parses in references, but no spec reader accepts it.
enum class CardKind : std::uint8_t {
  Data,
  Model,
  Experiment,
  Prompt,
  Agent,
  Verifier,
  Service,
  Policy,
  Mcp,
  Audit,
  Artifact,
  Trigger,
  Operator,
  Source,
  External,
};

inline constexpr std::array<CardKind, 15> kAllCardKinds = {
    CardKind::Data,     CardKind::Model,   CardKind::Experiment, CardKind::Prompt, CardKind::Agent,
    CardKind::Verifier, CardKind::Service, CardKind::Policy,     CardKind::Mcp,    CardKind::Audit,
    CardKind::Artifact, CardKind::Trigger, CardKind::Operator,   CardKind::Source, CardKind::External,
};

// The refusal of callers that need a concrete kind.
inline constexpr std::string_view kExternalKindRefusal =
    "External is a forward-compatibility variant; use a named card kind";

// The kind's name, which is also its text and debug form.
std::string_view card_kind_name(CardKind kind) noexcept;

// The kind whose name is exactly `name` (case-sensitive), if any.
std::optional<CardKind> card_kind_from_name(std::string_view name) noexcept;

}  // namespace velk::spec
