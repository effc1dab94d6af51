#include "spec/identity/card_ref.hpp"

#include <stdexcept>

#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

using RefKind = CardRefParseError::Kind;

std::string text_form(RefKind kind, const std::string& kind_text, std::optional<IdentifierErrorKind> identifier,
                      const std::optional<VersionError>& version) {
  switch (kind) {
    case RefKind::MissingSpace: return "card ref is missing space";
    case RefKind::MissingKind: return "card ref is missing kind";
    case RefKind::MissingName: return "card ref is missing name";
    case RefKind::MissingVersion: return "card ref is missing @version";
    case RefKind::Malformed: return "card ref must be space/kind/name@version[#uid]";
    case RefKind::UnknownKind: return "unknown card kind: " + kind_text;
    case RefKind::InvalidSpace: return "invalid space: " + std::string(identifier_error_text(*identifier));
    case RefKind::InvalidName: return "invalid name: " + std::string(identifier_error_text(*identifier));
    case RefKind::InvalidVersion: return std::string("invalid version: ") + version->what();
    case RefKind::InvalidUid: return "invalid uid: " + std::string(identifier_error_text(*identifier));
  }
  return {};
}

// Makes a checked text, turning its identifier failure into `failure`.
template <class T>
T parse_part(std::string_view text, RefKind failure) {
  try {
    return T::parse(text);
  } catch (const IdentifierError& error) {
    throw CardRefParseError(failure, error.kind());
  }
}

}  // namespace

CardRefParseError::CardRefParseError(RefKind kind, std::string kind_text,
                                     std::optional<IdentifierErrorKind> identifier_cause,
                                     std::optional<VersionError> version_cause)
    : kind_(kind),
      kind_text_(std::move(kind_text)),
      identifier_cause_(identifier_cause),
      version_cause_(std::move(version_cause)),
      text_(text_form(kind_, kind_text_, identifier_cause_, version_cause_)) {}

CardRefParseError::CardRefParseError(RefKind kind) : CardRefParseError(kind, {}, std::nullopt, std::nullopt) {
  if (kind > RefKind::Malformed) throw std::logic_error("this card ref error kind needs a cause");
}

CardRefParseError::CardRefParseError(RefKind kind, IdentifierErrorKind cause)
    : CardRefParseError(kind, {}, cause, std::nullopt) {
  if (kind != RefKind::InvalidSpace && kind != RefKind::InvalidName && kind != RefKind::InvalidUid) {
    throw std::logic_error("this card ref error kind has no identifier cause");
  }
}

CardRefParseError CardRefParseError::unknown_kind(std::string_view written) {
  return CardRefParseError(RefKind::UnknownKind, std::string(written), std::nullopt, std::nullopt);
}

CardRefParseError CardRefParseError::invalid_version(VersionError cause) {
  return CardRefParseError(RefKind::InvalidVersion, {}, std::nullopt, std::move(cause));
}

std::string fmt_card_ref(const CardRef& ref) {
  std::string out = ref.space ? ref.space->text() : std::string("<missing-space>");
  out += "/";
  out += card_kind_name(ref.kind);
  out += "/";
  out += ref.name.text();
  out += "@";
  out += ref.version.text();
  if (ref.uid) {
    out += "#";
    out += ref.uid->text();
  }
  return out;
}

std::string debug_form(const CardRef& ref, text::DebugStyle style) {
  return text::debug_record("CardRef",
                            {
                                {"kind", std::string(card_kind_name(ref.kind))},
                                {"name", debug_form(ref.name, style)},
                                {"version", debug_form(ref.version, style)},
                                {"space", debug_form(ref.space, style)},
                                {"uid", debug_form(ref.uid, style)},
                            },
                            style);
}

CardRef parse_card_ref(std::string_view text) {
  std::optional<CardUid> uid;
  if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    uid = parse_part<CardUid>(text.substr(hash + 1), RefKind::InvalidUid);
    text = text.substr(0, hash);
  }

  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos) throw CardRefParseError(RefKind::MissingVersion);
  std::string_view path = text.substr(0, at);
  const std::string_view version_text = text.substr(at + 1);

  // Takes the next "/"-separated segment off `path`; false when no "/" was
  // left before it.
  auto next_segment = [&path](std::string_view& segment) {
    const std::size_t slash = path.find('/');
    segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    return slash != std::string_view::npos;
  };

  std::string_view segment;
  const bool has_kind = next_segment(segment);
  SpaceName space = parse_part<SpaceName>(segment, RefKind::InvalidSpace);
  if (!has_kind) throw CardRefParseError(RefKind::MissingKind);

  const bool has_name = next_segment(segment);
  const std::optional<CardKind> kind = card_kind_from_name(segment);
  if (!kind) throw CardRefParseError::unknown_kind(segment);
  if (!has_name) throw CardRefParseError(RefKind::MissingName);

  const bool has_more = next_segment(segment);
  CardName name = parse_part<CardName>(segment, RefKind::InvalidName);
  if (has_more) throw CardRefParseError(RefKind::Malformed);

  try {
    VersionBlock version = VersionBlock::parse(version_text);
    return CardRef{*kind, std::move(name), std::move(version), std::move(space), std::move(uid)};
  } catch (const VersionError& error) {
    throw CardRefParseError::invalid_version(error);
  }
}

VelkError CardRefParseError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

}  // namespace velk::spec
