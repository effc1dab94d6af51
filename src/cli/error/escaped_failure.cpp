#include "cli/error/escaped_failure.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/error/failure_report.hpp"
#include "base/failure/failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cli {
namespace {

CommandFailure internal_failure(std::string message) {
  return CommandFailure::coded(CliError(spec::VelkError(spec::VelkErrorKind::Internal, std::move(message))));
}

}  // namespace

CommandFailure command_failure_from(std::exception_ptr thrown, bool problems_pass_through) {
  try {
    std::rethrow_exception(std::move(thrown));
  } catch (const CliError& error) {
    return CommandFailure::coded(error);
  } catch (const spec::VelkError& error) {
    return problems_pass_through ? CommandFailure::problem(error) : CommandFailure::coded(CliError(error));
  } catch (const spec::CatalogueFailure& failure) {
    return CommandFailure::coded(CliError(failure.to_velk_error()));
  } catch (const Failure& failure) {
    FailureReport report = failure.report();
    std::optional<spec::VelkError> coded =
        spec::parse_error_code(report.code, std::move(report.message), std::move(report.details));
    if (!coded) return internal_failure(failure.what());
    return CommandFailure::coded(CliError(std::move(*coded)));
  } catch (const std::exception& error) {
    return internal_failure(error.what());
  } catch (...) {
    return internal_failure("unknown failure");
  }
}

}  // namespace velk::cli
