#include "zorv/results/scenario_id.hpp"

namespace velk::zorv {

namespace {

std::string text_of(const ScenarioFileNotFound& e) { return "scenario file not found: " + e.path; }

std::string text_of(const ScenarioFileUnreadable& e) {
  const std::string line = e.line ? " (line " + std::to_string(*e.line) + ")" : "";
  return "scenario file unreadable: " + e.path + line + ": " + e.message;
}

std::string text_of(const ScenarioExtensionUnsupported& e) {
  const std::string extension =
      text::debug_optional(e.extension ? std::optional(text::debug_quoted(*e.extension)) : std::nullopt);
  return "scenario file extension not supported: " + e.path + " (got " + extension + ")";
}

std::string text_of(const ScenarioInvalid& e) {
  const std::string scenario = e.scenario ? " (scenario " + *e.scenario + ")" : "";
  return "scenario invalid: " + e.path + scenario + ": " + e.message;
}

std::string text_of(const ScenarioDuplicateId& e) {
  return "scenario collection has duplicate id " + e.id + ": " + e.second;
}

std::string text_of(const ScenarioCollectionEmpty& e) { return "scenario collection is empty: " + e.path; }

}  // namespace

std::string debug_form(const ScenarioId& id, text::DebugStyle style) {
  return text::debug_tuple("ScenarioId", {text::debug_quoted(id.text())}, style);
}

std::string display_text(const ScenarioLoadError& error) {
  return std::visit([](const auto& alternative) { return text_of(alternative); },
                    static_cast<const ScenarioLoadError::variant&>(error));
}

}  // namespace velk::zorv
