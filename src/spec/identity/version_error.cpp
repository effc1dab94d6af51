#include "spec/identity/version_error.hpp"

#include <stdexcept>

#include "base/text/debug.hpp"

namespace velk::spec {

namespace {

using Kind = VersionError::Kind;

std::string_view member_name(Kind kind) {
  switch (kind) {
    case Kind::Invalid: return "Invalid";
    case Kind::InvalidRange: return "InvalidRange";
    case Kind::EmptyVersion: return "EmptyVersion";
    case Kind::InvalidPrerelease: return "InvalidPrerelease";
    case Kind::InvalidBuild: return "InvalidBuild";
    case Kind::BoundsOverflow: return "BoundsOverflow";
    case Kind::NotRepresentable: return "NotRepresentable";
  }
  return "Invalid";
}

bool carries_source(Kind kind) {
  return kind == Kind::Invalid || kind == Kind::InvalidRange || kind == Kind::InvalidPrerelease ||
         kind == Kind::InvalidBuild;
}

std::string text_form(Kind kind, const std::optional<SemverError>& source, const std::string& reason) {
  switch (kind) {
    case Kind::Invalid: return "invalid semantic version: " + source->message();
    case Kind::InvalidRange: return "invalid semantic version range: " + source->message();
    case Kind::EmptyVersion: return "empty version string";
    case Kind::InvalidPrerelease: return "invalid pre-release identifier: " + source->message();
    case Kind::InvalidBuild: return "invalid build metadata: " + source->message();
    case Kind::BoundsOverflow: return "version bounds overflow";
    case Kind::NotRepresentable: return "version range is not bound-representable: " + reason;
  }
  return {};
}

}  // namespace

VersionError::VersionError(Kind kind, std::optional<SemverError> source, std::string reason)
    : kind_(kind), source_(std::move(source)), reason_(std::move(reason)),
      text_(text_form(kind_, source_, reason_)) {}

VersionError::VersionError(Kind kind) : VersionError(kind, std::nullopt, {}) {
  if (kind != Kind::EmptyVersion && kind != Kind::BoundsOverflow) {
    throw std::logic_error("this version error kind needs a field");
  }
}

VersionError::VersionError(Kind kind, SemverError source) : VersionError(kind, std::move(source), {}) {
  if (!carries_source(kind)) throw std::logic_error("this version error kind has no parser fault");
}

VersionError VersionError::not_representable(std::string_view reason) {
  return VersionError(Kind::NotRepresentable, std::nullopt, std::string(reason));
}


std::string VersionError::debug_form() const {
  std::string out(member_name(kind_));
  if (source_) {
    out += " { source: " + source_->debug_form() + " }";
  } else if (kind_ == Kind::NotRepresentable) {
    out += " { reason: " + text::debug_quoted(reason_) + " }";
  }
  return out;
}

}  // namespace velk::spec
