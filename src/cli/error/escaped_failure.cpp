#include "cli/error/escaped_failure.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/error/failure_report.hpp"
#include "base/failure/failure.hpp"
#include "spec/error/failure_problem.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cli {
namespace {

CommandFailure internal_failure(std::string message) {
  return CommandFailure::coded(CliError(spec::VelkError(spec::VelkErrorKind::Internal, std::move(message))));
}

// The failure of the project's own failure, read from its report as the
// Python module reads it. Only a platform error thrown as it is passes
// through; every other failure, whatever error it reports, is the Platform
// variant.
CommandFailure reported_failure(const Failure& failure, bool problems_pass_through) {
  std::optional<spec::VelkError> error = spec::catalogue_error_of(failure.report());
  if (!error) return internal_failure(failure.what());
  if (problems_pass_through && dynamic_cast<const spec::VelkError*>(&failure) != nullptr) {
    return CommandFailure::problem(std::move(*error));
  }
  return CommandFailure::coded(CliError(std::move(*error)));
}

}  // namespace

CommandFailure command_failure_from(std::exception_ptr thrown, bool problems_pass_through) {
  try {
    std::rethrow_exception(std::move(thrown));
  } catch (const CliError& error) {
    return CommandFailure::coded(error);
  } catch (const Failure& failure) {
    return reported_failure(failure, problems_pass_through);
  } catch (const std::exception& error) {
    return internal_failure(error.what());
  } catch (...) {
    return internal_failure("unknown failure");
  }
}

}  // namespace velk::cli
