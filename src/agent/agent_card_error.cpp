#include "agent/agent_card_error.hpp"

#include <utility>

#include "spec/identity/card_ref_record.hpp"

namespace velk::agent {
namespace {

template <class... F>
struct CardErrorVisit : F... {
  using F::operator()...;
};
// Clang before 17 does not deduce from aggregate initialisers.
template <class... F>
CardErrorVisit(F...) -> CardErrorVisit<F...>;

using Card = AgentCardError;

std::string card_error_text(const Card::Failure& failure) {
  return std::visit(
      CardErrorVisit{
          [](const Card::Validation& f) { return f.message; },
          [](const Card::MissingName&) { return std::string("AgentCard name is required before saving"); },
          [](const Card::MissingVersion&) { return std::string("AgentCard version is required before saving"); },
          [](const Card::PromptCardNotFound& f) { return "Prompt Card not found: " + spec::fmt_card_ref(f.card_ref); },
          [](const Card::RuntimeLocalToolNotFound& f) { return "runtime-local tool `" + f.name + "` was not found"; },
          [](const Card::RuntimeLocalToolsNotRegistrable&) {
            return std::string("runtime-local tool names are not registrable");
          },
          [](const Card::Io& f) { return "AgentCard IO failed at " + f.path + ": " + f.source; },
          [](const Card::Yaml& f) { return "AgentCard YAML codec failed: " + f.source; },
      },
      failure);
}

Json card_error_names(const std::vector<std::string>& names) {
  Json array = Json::array();
  for (const std::string& name : names) array.push_back(name);
  return array;
}

}  // namespace

AgentCardError::AgentCardError(Failure failure)
    : spec::CatalogueFailure(card_error_text(failure)), failure_(std::move(failure)) {}

spec::VelkError AgentCardError::to_velk_error() const {
  using spec::VelkErrorKind;
  Json details = Json::object();
  const VelkErrorKind kind = std::visit(CardErrorVisit{
                                            [&](const Card::Validation& f) {
                                              details["detail"] = f.message;
                                              return VelkErrorKind::AgentValidation;
                                            },
                                            [&](const Card::MissingName&) {
                                              details["field"] = "metadata.name";
                                              return VelkErrorKind::AgentMissingName;
                                            },
                                            [&](const Card::MissingVersion&) {
                                              details["field"] = "metadata.version";
                                              return VelkErrorKind::AgentMissingVersion;
                                            },
                                            [&](const Card::PromptCardNotFound& f) {
                                              details["card_ref"] = spec::card_ref_to_json_value(f.card_ref);
                                              return VelkErrorKind::AgentPromptCardNotFound;
                                            },
                                            [&](const Card::RuntimeLocalToolNotFound& f) {
                                              details["name"] = f.name;
                                              details["available"] = card_error_names(f.available);
                                              return VelkErrorKind::AgentRuntimeLocalToolNotFound;
                                            },
                                            [&](const Card::RuntimeLocalToolsNotRegistrable& f) {
                                              details["tool_names"] = card_error_names(f.tool_names);
                                              return VelkErrorKind::AgentRuntimeLocalToolsNotRegistrable;
                                            },
                                            [&](const Card::Io& f) {
                                              details["path"] = f.path;
                                              details["source"] = f.source;
                                              return VelkErrorKind::AgentValidation;
                                            },
                                            [&](const Card::Yaml& f) {
                                              details["source"] = f.source;
                                              return VelkErrorKind::AgentValidation;
                                            },
                                        },
                                        failure());
  return spec::VelkError(kind, what(), std::move(details));
}

}  // namespace velk::agent
