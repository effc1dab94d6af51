#pragma once

#include <exception>
#include <optional>
#include <string>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {

// The failure of the card and interface layers of the Python surface: a
// platform error to pass on (possibly with a cause text), or a failure met
// while talking to the interpreter, converting JSON or touching files.
class UtilsError : public spec::CatalogueFailure {
 public:
  enum class Kind { velk, caused, python, with_source, downcast, json, io, internal };

  static UtilsError velk(spec::VelkError error);
  // Raised as the error, with the cause text attached as its cause.
  static UtilsError caused(spec::VelkError error, std::string cause);
  // The exception text of a Python exception, or the text of a refused
  // downcast or borrow.
  static UtilsError python(std::string text);
  static UtilsError with_source(std::string message, std::string source);
  static UtilsError downcast(std::string text);
  static UtilsError json(std::string text);
  static UtilsError io(std::string text);
  static UtilsError internal(std::string text);

  Kind kind() const noexcept { return kind_; }
  // The text form ("JSON error: <text>", ...).
  const char* what() const noexcept override { return text_form_.c_str(); }

  // The platform error it is raised as: the held error, or Internal with a
  // fixed message and {"source": <text>}.
  spec::VelkError to_velk_error() const override;
  // The text attached as the raised exception's cause, when there is one.
  std::optional<std::string> cause_text() const;
  // The report of its platform error, with the cause text.
  FailureReport report() const override;

 private:
  UtilsError(Kind kind, std::optional<spec::VelkError> error, std::string message, std::string text);

  Kind kind_;
  std::optional<spec::VelkError> error_;
  std::string message_;  // the text of the text-holding variants; WithSource's message
  std::string text_;     // Caused's cause text; WithSource's source text
  std::string text_form_;
};

}  // namespace velk::python
