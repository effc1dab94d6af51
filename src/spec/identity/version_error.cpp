#include "spec/identity/version_error.hpp"

#include <stdexcept>

#include "base/text/debug.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

using VersionKind = VersionError::Kind;

std::string_view member_name(VersionKind kind) {
  switch (kind) {
    case VersionKind::Invalid: return "Invalid";
    case VersionKind::InvalidRange: return "InvalidRange";
    case VersionKind::EmptyVersion: return "EmptyVersion";
    case VersionKind::InvalidPrerelease: return "InvalidPrerelease";
    case VersionKind::InvalidBuild: return "InvalidBuild";
    case VersionKind::BoundsOverflow: return "BoundsOverflow";
    case VersionKind::NotRepresentable: return "NotRepresentable";
  }
  return "Invalid";
}

bool carries_source(VersionKind kind) {
  return kind == VersionKind::Invalid || kind == VersionKind::InvalidRange || kind == VersionKind::InvalidPrerelease ||
         kind == VersionKind::InvalidBuild;
}

std::string text_form(VersionKind kind, const std::optional<SemverError>& source, const std::string& reason) {
  switch (kind) {
    case VersionKind::Invalid: return "invalid semantic version: " + source->message();
    case VersionKind::InvalidRange: return "invalid semantic version range: " + source->message();
    case VersionKind::EmptyVersion: return "empty version string";
    case VersionKind::InvalidPrerelease: return "invalid pre-release identifier: " + source->message();
    case VersionKind::InvalidBuild: return "invalid build metadata: " + source->message();
    case VersionKind::BoundsOverflow: return "version bounds overflow";
    case VersionKind::NotRepresentable: return "version range is not bound-representable: " + reason;
  }
  return {};
}

}  // namespace

VersionError::VersionError(VersionKind kind, std::optional<SemverError> source, std::string reason)
    : kind_(kind), source_(std::move(source)), reason_(std::move(reason)), text_(text_form(kind_, source_, reason_)) {}

VersionError::VersionError(VersionKind kind) : VersionError(kind, std::nullopt, {}) {
  if (kind != VersionKind::EmptyVersion && kind != VersionKind::BoundsOverflow) {
    throw std::logic_error("this version error kind needs a field");
  }
}

VersionError::VersionError(VersionKind kind, SemverError source) : VersionError(kind, std::move(source), {}) {
  if (!carries_source(kind)) throw std::logic_error("this version error kind has no parser fault");
}

VersionError VersionError::not_representable(std::string_view reason) {
  return VersionError(VersionKind::NotRepresentable, std::nullopt, std::string(reason));
}

std::string VersionError::debug_form() const {
  std::string out(member_name(kind_));
  if (source_) {
    out += " { source: " + source_->debug_form() + " }";
  } else if (kind_ == VersionKind::NotRepresentable) {
    out += " { reason: " + text::debug_quoted(reason_) + " }";
  }
  return out;
}

VelkError VersionError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

}  // namespace velk::spec
