#include "spec/identity/card_kind.hpp"

namespace velk::spec {

std::string_view card_kind_name(CardKind kind) noexcept {
  switch (kind) {
    case CardKind::Data: return "Data";
    case CardKind::Model: return "Model";
    case CardKind::Experiment: return "Experiment";
    case CardKind::Prompt: return "Prompt";
    case CardKind::Agent: return "Agent";
    case CardKind::Verifier: return "Verifier";
    case CardKind::Service: return "Service";
    case CardKind::Policy: return "Policy";
    case CardKind::Mcp: return "Mcp";
    case CardKind::Audit: return "Audit";
    case CardKind::Artifact: return "Artifact";
    case CardKind::Trigger: return "Trigger";
    case CardKind::Operator: return "Operator";
    case CardKind::Source: return "Source";
    case CardKind::External: return "External";
  }
  return "External";
}

std::optional<CardKind> card_kind_from_name(std::string_view name) noexcept {
  for (CardKind kind : kAllCardKinds) {
    if (card_kind_name(kind) == name) return kind;
  }
  return std::nullopt;
}

}  // namespace velk::spec
