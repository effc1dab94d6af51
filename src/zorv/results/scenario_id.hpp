#pragma once

// The identifier of a scenario and the error of loading scenario files,
// in the text forms callers show in their messages.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/text/debug.hpp"

namespace velk::zorv {

class ScenarioId {
 public:
  explicit ScenarioId(std::string text) : text_(std::move(text)) {}
  const std::string& text() const noexcept { return text_; }
  friend bool operator==(const ScenarioId&, const ScenarioId&) = default;
  friend auto operator<=>(const ScenarioId&, const ScenarioId&) = default;

 private:
  std::string text_;
};

// ScenarioId("records"); the pretty style puts the quoted id on a line of
// its own, indented by four spaces and followed by a comma.
std::string debug_form(const ScenarioId& id, text::DebugStyle style = text::DebugStyle::kCompact);

struct ScenarioFileNotFound {
  std::string path;
};
struct ScenarioFileUnreadable {
  std::string path;
  std::optional<std::uint64_t> line;
  std::string message;
};
struct ScenarioExtensionUnsupported {
  std::string path;
  std::optional<std::string> extension;
};
struct ScenarioInvalid {
  std::string path;
  std::optional<std::string> scenario;
  std::string message;
};
struct ScenarioDuplicateId {
  std::string id;
  std::string second;
};
struct ScenarioCollectionEmpty {
  std::string path;
};

struct ScenarioLoadError : std::variant<ScenarioFileNotFound, ScenarioFileUnreadable, ScenarioExtensionUnsupported,
                                        ScenarioInvalid, ScenarioDuplicateId, ScenarioCollectionEmpty> {
  using variant::variant;
};

// "scenario file not found: <path>" and the other display texts.
std::string display_text(const ScenarioLoadError& error);

}  // namespace velk::zorv
