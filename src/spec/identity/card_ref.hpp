#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spec/error/catalogue_failure.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/identity/version_error.hpp"

namespace velk::spec {

// A reference to one card.
struct CardRef {
  CardKind kind = CardKind::Data;
  CardName name;
  VersionBlock version;
  std::optional<SpaceName> space;  // absent when not yet resolved
  std::optional<CardUid> uid;      // present when the reference pins one card

  friend bool operator==(const CardRef&, const CardRef&) = default;
};

// The one-line text form: space/Kind/name@version, then #uid when present;
// an absent space is written "<missing-space>".
std::string fmt_card_ref(const CardRef& ref);

// CardRef { kind: ..., name: ..., version: ..., space: ..., uid: ... }; the
// pretty form puts each field on its own line.
std::string debug_form(const CardRef& ref, text::DebugStyle style = text::DebugStyle::kCompact);

class CardRefParseError : public CatalogueFailure {
 public:
  enum class Kind : std::uint8_t {
    MissingSpace,    // "card ref is missing space" (for callers assembling parts)
    MissingKind,     // "card ref is missing kind"
    MissingName,     // "card ref is missing name"
    MissingVersion,  // "card ref is missing @version"
    Malformed,       // "card ref must be space/kind/name@version[#uid]"
    UnknownKind,     // "unknown card kind: " + the kind text as written
    InvalidSpace,    // "invalid space: " + identifier error
    InvalidName,     // "invalid name: " + identifier error
    InvalidVersion,  // "invalid version: " + version error
    InvalidUid,      // "invalid uid: " + identifier error
  };

  // MissingSpace, MissingKind, MissingName, MissingVersion, Malformed.
  explicit CardRefParseError(Kind kind);
  static CardRefParseError unknown_kind(std::string_view written);
  // InvalidSpace, InvalidName, InvalidUid.
  CardRefParseError(Kind kind, IdentifierErrorKind cause);
  static CardRefParseError invalid_version(VersionError cause);

  Kind kind() const noexcept { return kind_; }
  const std::string& kind_text() const noexcept { return kind_text_; }
  std::optional<IdentifierErrorKind> identifier_cause() const noexcept { return identifier_cause_; }
  const std::optional<VersionError>& version_cause() const noexcept { return version_cause_; }

  const char* what() const noexcept override { return text_.c_str(); }

  VelkError to_velk_error() const override;

 private:
  CardRefParseError(Kind kind, std::string kind_text, std::optional<IdentifierErrorKind> identifier_cause,
                    std::optional<VersionError> version_cause);

  Kind kind_;
  std::string kind_text_;
  std::optional<IdentifierErrorKind> identifier_cause_;
  std::optional<VersionError> version_cause_;
  std::string text_;
};

// Reads the text form. Throws CardRefParseError with the first failed step:
// uid, "@", space, "/", kind, "/", name, extra "/", version.
CardRef parse_card_ref(std::string_view text);

}  // namespace velk::spec
