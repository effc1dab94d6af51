#include "python/errors/utils_error.hpp"

#include <utility>

#include "spec/error/failure_problem.hpp"

namespace velk::python {
namespace {

std::string text_form(UtilsError::Kind kind, const std::optional<spec::VelkError>& error, const std::string& message) {
  switch (kind) {
    case UtilsError::Kind::velk:
    case UtilsError::Kind::caused: return error->text();
    case UtilsError::Kind::python:
    case UtilsError::Kind::with_source: return "Python error: " + message;
    case UtilsError::Kind::downcast: return "Failed to downcast Python object: " + message;
    case UtilsError::Kind::json: return "JSON error: " + message;
    case UtilsError::Kind::io: return "IO error: " + message;
    case UtilsError::Kind::internal: return "Internal error: " + message;
  }
  return message;
}

// The fixed message of the Internal error a text-holding variant becomes.
const char* internal_message(UtilsError::Kind kind) {
  switch (kind) {
    case UtilsError::Kind::python: return "Python boundary failed";
    case UtilsError::Kind::downcast: return "Python object downcast failed";
    case UtilsError::Kind::json: return "JSON conversion failed";
    case UtilsError::Kind::io: return "local IO failed";
    default: return "card interface failed internally";
  }
}

spec::VelkError internal_with_source(std::string message, const std::string& source) {
  return spec::VelkError(spec::VelkErrorKind::Internal, std::move(message), Json{{"source", source}});
}

}  // namespace

UtilsError::UtilsError(Kind kind, std::optional<spec::VelkError> error, std::string message, std::string text)
    : kind_(kind),
      error_(std::move(error)),
      message_(std::move(message)),
      text_(std::move(text)),
      text_form_(text_form(kind_, error_, message_)) {}

UtilsError UtilsError::velk(spec::VelkError error) { return UtilsError(Kind::velk, std::move(error), {}, {}); }
UtilsError UtilsError::caused(spec::VelkError error, std::string cause) {
  return UtilsError(Kind::caused, std::move(error), {}, std::move(cause));
}
UtilsError UtilsError::python(std::string text) { return UtilsError(Kind::python, std::nullopt, std::move(text), {}); }
UtilsError UtilsError::with_source(std::string message, std::string source) {
  return UtilsError(Kind::with_source, std::nullopt, std::move(message), std::move(source));
}
UtilsError UtilsError::downcast(std::string text) {
  return UtilsError(Kind::downcast, std::nullopt, std::move(text), {});
}
UtilsError UtilsError::json(std::string text) { return UtilsError(Kind::json, std::nullopt, std::move(text), {}); }
UtilsError UtilsError::io(std::string text) { return UtilsError(Kind::io, std::nullopt, std::move(text), {}); }
UtilsError UtilsError::internal(std::string text) {
  return UtilsError(Kind::internal, std::nullopt, std::move(text), {});
}

spec::VelkError UtilsError::to_velk_error() const {
  switch (kind_) {
    case Kind::velk:
    case Kind::caused: return *error_;
    case Kind::with_source: return internal_with_source(message_, text_);
    default: return internal_with_source(internal_message(kind_), message_);
  }
}

std::optional<std::string> UtilsError::cause_text() const {
  if (kind_ == Kind::caused || kind_ == Kind::with_source) return text_;
  return std::nullopt;
}

FailureReport UtilsError::report() const {
  FailureReport report = spec::velk_error_report(to_velk_error());
  report.cause = cause_text();
  return report;
}

}  // namespace velk::python
