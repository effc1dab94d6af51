#include "cli/error_report.hpp"

#include <stdexcept>
#include <string>

#include "base/json/json_writer.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::cli {

Json cli_error_report(const CommandFailure& failure) {
  Json report = Json::object();
  report["kind"] = "velk_cli_error";
  if (const CliError* error = failure.coded_error()) {
    report["code"] = std::string(error->code());
    report["status"] = error->status();
    report["title"] = std::string(error->title());
    report["message"] = error->message();
    report["remediation"] = error->remediation();
    report["details"] = nullptr;
    return report;
  }
  const spec::VelkError& error = *failure.problem_error();
  const Json document = spec::velk_error_to_problem_json(error);
  report["code"] = std::string(spec::error_code_str(error));
  report["status"] = spec::error_code_http_status(error);
  report["title"] = std::string(spec::error_code_title(error));
  report["message"] = cli_error_message(failure);
  report["remediation"] = std::string(spec::error_code_remediation(error));
  const auto details = document.find("details");
  report["details"] = details != document.end() ? *details : Json(nullptr);
  return report;
}

void write_cli_error_report(std::ostream& out, const CommandFailure& failure, const TextStyle& style) {
  out << json::compact_json_text(cli_error_report(failure)) << '\n';
  out << style.paint("error:", Colour::Red) << ' ' << cli_error_message(failure) << '\n';
  out.flush();
  if (!out) throw std::runtime_error("failed printing the error report to stderr");
}

std::uint8_t cli_error_exit_status(std::uint16_t http_status) {
  switch (http_status) {
    case 400: return 64;
    case 401:
    case 403: return 77;
    case 404: return 66;
    case 409: return 73;
    case 410:
    case 507: return 74;
    case 422: return 65;
    case 502:
    case 503: return 69;
    default: return 1;
  }
}

std::uint8_t command_failure_exit_status(const CommandFailure& failure) {
  if (const CliError* error = failure.coded_error()) return cli_error_exit_status(error->status());
  switch (spec::error_code_http_status(*failure.problem_error())) {
    case 400: return 64;
    case 422: return 65;
    default: return 1;
  }
}

std::uint8_t command_exit_status(std::uint8_t body_status) {
  switch (body_status) {
    case 0:
    case 2:
    case 64:
    case 130: return body_status;
    default: return 1;
  }
}

}  // namespace velk::cli
