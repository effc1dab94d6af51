#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text/debug.hpp"

namespace velk::spec {

// An owned text that passed the rule of its Tag. Tag supplies kName (the
// type name of the debug form) and check(text), which throws on a broken
// rule.
template <class Tag>
class CheckedText {
 public:
  // The empty text: what a record holds before its members are read. Only
  // parse() makes a checked value.
  CheckedText() = default;

  static CheckedText parse(std::string_view text) {
    Tag::check(text);
    return CheckedText(std::string(text));
  }

  const std::string& text() const noexcept { return text_; }

  friend bool operator==(const CheckedText&, const CheckedText&) = default;
  friend auto operator<=>(const CheckedText&, const CheckedText&) = default;

 private:
  explicit CheckedText(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

// Card names and space names: identifier rule, minimum length 3 (throws
// IdentifierError with InvalidToken).
struct SpaceNameTag {
  static constexpr std::string_view kName = "SpaceName";
  static void check(std::string_view text);
};
struct CardNameTag {
  static constexpr std::string_view kName = "CardName";
  static void check(std::string_view text);
};
// A card uid: UUIDv7 text rule, text kept as written (IdentifierError with
// InvalidUuid7).
struct CardUidTag {
  static constexpr std::string_view kName = "CardUid";
  static void check(std::string_view text);
};
// The version text of a card's metadata: an exact semantic version
// (VersionError).
struct VersionBlockTag {
  static constexpr std::string_view kName = "VersionBlock";
  static void check(std::string_view text);
};

using SpaceName = CheckedText<SpaceNameTag>;
using CardName = CheckedText<CardNameTag>;
using CardUid = CheckedText<CardUidTag>;
using VersionBlock = CheckedText<VersionBlockTag>;

// An eval task id. Its rule belongs to the eval task readers, which check
// the text before they make one.
class TaskId {
 public:
  static constexpr std::string_view kName = "TaskId";

  explicit TaskId(std::string text) : text_(std::move(text)) {}

  const std::string& text() const noexcept { return text_; }

  friend bool operator==(const TaskId&, const TaskId&) = default;
  friend auto operator<=>(const TaskId&, const TaskId&) = default;

 private:
  std::string text_;
};

// Debug forms: Name("text"); the pretty form puts the quoted text on its own
// line, indented and followed by a comma.
template <class Tag>
std::string debug_form(const CheckedText<Tag>& value, text::DebugStyle style = text::DebugStyle::kCompact) {
  return text::debug_tuple(Tag::kName, {text::debug_quoted(value.text())}, style);
}

inline std::string debug_form(const TaskId& value, text::DebugStyle style = text::DebugStyle::kCompact) {
  return text::debug_tuple(TaskId::kName, {text::debug_quoted(value.text())}, style);
}

// Optional values: None, or Some(<debug form>).
template <class T>
std::string debug_form(const std::optional<T>& value, text::DebugStyle style = text::DebugStyle::kCompact) {
  if (!value) return text::debug_optional(std::nullopt, style);
  return text::debug_optional(debug_form(*value, style), style);
}

// Lists: [a, b]; the pretty form puts each element on its own indented line
// followed by a comma.
template <class T>
std::string debug_form(const std::vector<T>& values, text::DebugStyle style = text::DebugStyle::kCompact) {
  std::vector<std::string> parts;
  parts.reserve(values.size());
  for (const T& value : values) parts.push_back(debug_form(value, style));
  return text::debug_list(parts, style);
}

}  // namespace velk::spec
