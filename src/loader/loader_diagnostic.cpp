#include "loader/loader_diagnostic.hpp"

#include <algorithm>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/record/record.hpp"
#include "base/text/utf8_check.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::loader {
namespace {

// One entry of the diagnostics document, in its member order.
struct DiagnosticSpan {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
};

struct DiagnosticEntry {
  std::string code;
  std::uint16_t status = 0;
  std::string severity;
  std::string path;
  std::optional<DiagnosticSpan> span;
  std::string message;
  std::string remediation;
  std::optional<Json> context;
};

const record::RecordSpec& describe(record::Tag<DiagnosticSpan>) {
  using namespace velk::record;
  static const RecordSpec spec("DiagnosticSpan", Unknown::Refuse,
                               {required<&DiagnosticSpan::line>("line"), required<&DiagnosticSpan::column>("column")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<DiagnosticEntry>) {
  using namespace velk::record;
  static const RecordSpec spec("DiagnosticEntry", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&DiagnosticEntry::code>("code"),
                                   required<&DiagnosticEntry::status>("status"),
                                   required<&DiagnosticEntry::severity>("severity"),
                                   required<&DiagnosticEntry::path>("path"),
                                   optional<&DiagnosticEntry::span>("span"),
                                   required<&DiagnosticEntry::message>("message"),
                                   required<&DiagnosticEntry::remediation>("remediation"),
                                   optional<&DiagnosticEntry::context>("context"),
                               });
  return spec;
}

std::string diagnostic_failure_text(std::size_t count) {
  return "load failed with " + std::to_string(count) + " diagnostic(s)";
}

}  // namespace

LoaderDiagnostic diagnostic_from_error(const spec::VelkError& error, std::filesystem::path path,
                                       std::optional<DiagnosticLocation> location, bool advisory) {
  spec::VelkProblem problem = spec::velk_error_to_problem(error);
  LoaderDiagnostic diagnostic;
  diagnostic.location = location;
  diagnostic.path = std::move(path);
  diagnostic.message = error.text();
  diagnostic.code = std::move(problem.code);
  diagnostic.remediation = std::move(problem.remediation);
  if (!problem.details.is_null()) diagnostic.details = std::move(problem.details);
  diagnostic.status = problem.status;
  diagnostic.advisory = advisory;
  return diagnostic;
}

LoaderDiagnostic io_diagnostic(int error_number, std::filesystem::path path) {
  return diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderIo, fs::os_error_text(error_number)),
                               std::move(path));
}

bool has_error(const LoaderDiagnostics& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(), [](const auto& d) { return d.is_error(); });
}

Json diagnostic_to_json(const LoaderDiagnostic& diagnostic) {
  DiagnosticEntry entry;
  entry.code = diagnostic.code;
  entry.status = diagnostic.status;
  entry.severity = diagnostic.advisory ? "warning" : "error";
  entry.path = text::utf8_lossy(diagnostic.path.native());
  if (diagnostic.location) entry.span = DiagnosticSpan{diagnostic.location->line, diagnostic.location->column};
  entry.message = diagnostic.message;
  entry.remediation = diagnostic.remediation;
  entry.context = diagnostic.details;
  return record::write_value(entry);
}

spec::VelkError diagnostics_to_error(const LoaderDiagnostics& diagnostics) {
  Json entries = Json::array();
  for (const LoaderDiagnostic& diagnostic : diagnostics) entries.push_back(diagnostic_to_json(diagnostic));
  Json details = Json::object();
  details["diagnostics"] = std::move(entries);
  return spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, diagnostic_failure_text(diagnostics.size()),
                         std::move(details));
}

// The text of diagnostics_to_error, without building its document.
LoaderFailure::LoaderFailure(LoaderDiagnostics diagnostics)
    : diagnostics_(std::move(diagnostics)),
      text_(spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, diagnostic_failure_text(diagnostics_.size()))
                .text()) {}

LoaderFailure::LoaderFailure(LoaderDiagnostic diagnostic) : LoaderFailure(LoaderDiagnostics{std::move(diagnostic)}) {}

spec::VelkError LoaderFailure::to_velk_error() const { return diagnostics_to_error(diagnostics_); }

}  // namespace velk::loader
