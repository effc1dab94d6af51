#include "spec/error/failure_problem.hpp"

#include <span>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error_catalogue.hpp"
#include "spec/error/velk_error_record.hpp"

namespace velk::spec {
namespace {

VelkProblem problem_of(std::string_view code, std::string_view title, std::uint16_t status,
                       std::string_view remediation, std::string detail, Json details) {
  VelkProblem problem;
  problem.code = std::string(code);
  problem.type = std::string(kProblemsBaseUri) + problem.code;
  problem.title = std::string(title);
  problem.status = status;
  problem.remediation = std::string(remediation);
  problem.detail = std::move(detail);
  problem.details = std::move(details);
  return problem;
}

const NestedErrorEntry* nested_entry(std::span<const NestedErrorEntry> entries, std::string_view code) {
  for (const NestedErrorEntry& entry : entries) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

std::optional<VelkProblem> coded_problem(std::string_view code, std::string detail, Json details) {
  const std::optional<VelkErrorKind> kind = velk_error_kind_for_code(code);
  if (!kind) return std::nullopt;
  const CatalogueEntry& entry = velk_error_catalogue_entry(*kind);
  return problem_of(entry.code, entry.title, entry.status, entry.remediation, std::move(detail), std::move(details));
}

// The variant whose nested family has an entry of `code`.
std::optional<VelkErrorKind> nested_family_of(std::string_view code) {
  if (nested_entry(VelkStorageError::entries(), code)) return VelkErrorKind::Storage;
  if (nested_entry(GandrelError::entries(), code)) return VelkErrorKind::Zorv;
  return std::nullopt;
}

}  // namespace

FailureReport CatalogueFailure::report() const { return velk_error_report(to_velk_error()); }

FailureReport velk_error_report(const VelkError& error) {
  if (const NestedErrorValue* nested = error.nested_error()) {
    return coded_report(nested->code_str(), nested->to_string(), nested->to_json());
  }
  return coded_report(error_code_str(error), error.message(), error.details());
}

std::optional<VelkProblem> report_to_problem(const FailureReport& report) {
  if (report.remote_code) {
    if (auto remote = coded_problem(*report.remote_code, report.message, Json::object())) return remote;
  }
  if (auto coded = coded_problem(report.code, report.message, report.details)) return coded;
  for (const auto entries : {VelkStorageError::entries(), GandrelError::entries()}) {
    if (const NestedErrorEntry* entry = nested_entry(entries, report.code)) {
      return problem_of(entry->code, entry->title, entry->status, entry->remediation, report.message, report.details);
    }
  }
  return std::nullopt;
}

std::optional<VelkError> catalogue_error_of(const FailureReport& report) {
  if (auto coded = parse_error_code(report.code, report.message, report.details)) return coded;
  const std::optional<VelkErrorKind> family = nested_family_of(report.code);
  if (!family || !report.details.is_object()) return std::nullopt;
  Json record = report.details;
  record["kind"] = velk_error_kind_tag(*family);
  try {
    std::optional<VelkError> nested = read_velk_error_record(record);
    if (nested && error_code_str(*nested) == report.code) return nested;
  } catch (const ReadError&) {
    // Details that are no error of the family: no catalogue error.
  }
  return std::nullopt;
}

}  // namespace velk::spec
