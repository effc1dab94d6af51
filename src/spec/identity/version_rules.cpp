#include "spec/identity/version_rules.hpp"

#include "spec/identity/semver.hpp"
#include "spec/identity/version_error.hpp"

namespace velk::spec {

namespace {

bool is_exact_version(std::string_view text) {
  try {
    parse_semver(text);
    return true;
  } catch (const SemverError&) {
    return false;
  }
}

// One or two non-empty dot-separated runs of ASCII digits.
bool is_bare_partial(std::string_view text) {
  std::size_t parts = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty()) return false;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
    ++parts;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts <= 2;
}

}  // namespace

std::string parse_version_text(std::string_view text) {
  if (text.empty()) throw VersionError(VersionError::Kind::EmptyVersion);
  try {
    parse_semver(text);
  } catch (const SemverError& fault) {
    throw VersionError(VersionError::Kind::Invalid, fault);
  }
  return std::string(text);
}

std::string parse_version_req(std::string_view text) {
  if (text.empty()) throw VersionError(VersionError::Kind::EmptyVersion);
  try {
    parse_semver_req(text);
  } catch (const SemverError& fault) {
    throw VersionError(VersionError::Kind::InvalidRange, fault);
  }
  return std::string(text);
}

RegisterVersion parse_register_version(std::string_view text) {
  if (is_exact_version(text)) return {RegisterVersion::Kind::Pin, std::string(text)};
  if (!is_bare_partial(text)) throw VersionError::not_representable(kRegisterVersionReason);
  return {RegisterVersion::Kind::Partial, parse_version_req(text)};
}

}  // namespace velk::spec
