#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/value/json.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::loader {

// A place in a card file, line and column both counted from 1.
struct DiagnosticLocation {
  std::uint64_t line = 0;
  std::uint64_t column = 0;

  friend bool operator==(const DiagnosticLocation&, const DiagnosticLocation&) = default;
};

// One problem the workspace loader found: a platform error tied to the file
// it concerns. Every diagnostic is an error except the advisories (warnings),
// which a successful load carries along.
struct LoaderDiagnostic {
  // Present only where the YAML reader could place the failure.
  std::optional<DiagnosticLocation> location;
  // The file or directory concerned; "<loader>" when no file applies.
  std::filesystem::path path;
  // "[CODE] " and the error's own message.
  std::string message;
  std::string code;
  std::string remediation;
  std::optional<Json> details;
  std::uint16_t status = 0;
  bool advisory = false;

  bool is_error() const { return !advisory; }

  friend bool operator==(const LoaderDiagnostic&, const LoaderDiagnostic&) = default;
};

using LoaderDiagnostics = std::vector<LoaderDiagnostic>;

// The path of a diagnostic that concerns no file.
inline const std::filesystem::path kLoaderPath = "<loader>";

// Builds a diagnostic from a platform error: its code, text form, catalogue
// status and remediation, and its details unless it has none (null).
LoaderDiagnostic diagnostic_from_error(const spec::VelkError& error, std::filesystem::path path,
                                       std::optional<DiagnosticLocation> location = std::nullopt,
                                       bool advisory = false);

// VELK_LOADER_400_IO whose message is the operating system's text of the
// error number, with the number ("No such file or directory (os error 2)").
LoaderDiagnostic io_diagnostic(int error_number, std::filesystem::path path);

bool has_error(const LoaderDiagnostics& diagnostics);

// One diagnostic as an object of the diagnostics document: "code",
// "status", "severity" ("warning" or "error"), "path", "span" {"line",
// "column"} when located, "message", "remediation", "context" (the details)
// when it has details. Paths that are not UTF-8 are written lossily.
Json diagnostic_to_json(const LoaderDiagnostic& diagnostic);

// The single platform error of a failed load: VELK_LOADER_400_INVALID_ENVELOPE
// "load failed with <n> diagnostic(s)", details {"diagnostics": [each
// diagnostic_to_json, in order]}.
spec::VelkError diagnostics_to_error(const LoaderDiagnostics& diagnostics);

// The failure of a loader operation: the diagnostics it gives instead of a
// result, never empty, warnings included. what() is the text form of
// diagnostics_to_error.
class LoaderFailure : public spec::CatalogueFailure {
 public:
  explicit LoaderFailure(LoaderDiagnostics diagnostics);
  explicit LoaderFailure(LoaderDiagnostic diagnostic);

  const LoaderDiagnostics& diagnostics() const noexcept { return diagnostics_; }
  LoaderDiagnostics&& take_diagnostics() noexcept { return std::move(diagnostics_); }

  const char* what() const noexcept override { return text_.c_str(); }

  spec::VelkError to_velk_error() const override;

 private:
  LoaderDiagnostics diagnostics_;
  std::string text_;
};

}  // namespace velk::loader
