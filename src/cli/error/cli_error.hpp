#pragma once

// The command line's error value and the failure a command ends with.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cli {

// The thirty variants, in catalogue order. Each but Platform has a code of
// its own; Platform wraps a platform error and reports it as it is.
enum class CliErrorKind : std::uint8_t {
  ServerDev,
  QueryConfig,
  Query,
  RegistryRefUnsupported,
  JudgeMockRequired,
  CardExtensionUnsupported,
  NotEvalCard,
  RecordsParse,
  Parse,
  EvalSpecInvalid,
  Io,
  EvalEngine,
  Orchestrator,
  InvalidArgument,
  CardLoad,
  Platform,
  ClientConfigFailed,
  NoCredentials,
  NoPlatformCredential,
  NoRefreshToken,
  ClientTransport,
  Output,
  DeleteSelectorExact,
  ServerHostUnsupported,
  ServerReleaseUnavailable,
  ServerReleaseUnverified,
  ServerVersionIncompatible,
  McpHostSelection,
  McpHostInstall,
  McpProxy,
};

inline constexpr std::size_t kCliErrorKindCount = 30;

// A command's coded failure. Code, status, title and remediation come from
// the variant's catalogue row (for Platform, from the wrapped error); the
// message is the row's template filled with the payload texts in order.
// what() is the message.
class CliError : public spec::CatalogueFailure {
 public:
  // A coded variant with its payload texts, as many as the variant's row
  // names: ServerDev (stage, detail), QueryConfig (what is missing), Query
  // (detail), RegistryRefUnsupported (reference), CardExtensionUnsupported
  // (detail), RecordsParse (path, detail), Parse (label, path, detail),
  // EvalSpecInvalid, Io, EvalEngine, Orchestrator (detail), InvalidArgument
  // (argument, value, expectation), CardLoad (the number of loader
  // diagnostics in decimal), ClientConfigFailed (detail), ClientTransport
  // (detail), Output (detail), ServerHostUnsupported (operating system,
  // architecture), ServerReleaseUnavailable (detail, then the release
  // service's host for the remediation), ServerReleaseUnverified (detail),
  // ServerVersionIncompatible (command-line version, server version),
  // McpHostSelection (detail), McpHostInstall (failed hosts), McpProxy
  // (detail); none for the others. Throws std::invalid_argument for
  // Platform or a wrong number of texts.
  CliError(CliErrorKind kind, std::vector<std::string> payload);
  // The variant Platform: every platform error converts into it unchanged.
  CliError(spec::VelkError error);  // NOLINT(google-explicit-constructor)

  CliErrorKind kind() const noexcept { return kind_; }
  const std::vector<std::string>& payload() const noexcept { return payload_; }
  // The wrapped error of Platform; nullptr for the coded variants.
  const spec::VelkError* platform_error() const noexcept { return platform_ ? &*platform_ : nullptr; }

  std::string_view code() const;
  std::uint16_t status() const;
  std::string_view title() const;
  std::string remediation() const;
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  spec::VelkError to_velk_error() const override;

 private:
  friend CliError cli_invalid_argument_as_written(std::string argument, std::string value, std::string expected);

  CliErrorKind kind_;
  std::vector<std::string> payload_;
  std::optional<spec::VelkError> platform_;
  std::string message_;
};

// The one constructor of InvalidArgument: the argument's name, the value
// given ("<missing>" when there is none) and what was expected. Message:
// invalid <argument> "<value>": <expected>, the value quoted with escapes.
CliError cli_invalid_argument(std::string argument, std::string value, std::string expected);

// InvalidArgument whose value is shown as written rather than quoted (a
// path): invalid <argument> <value>: <expected>.
CliError cli_invalid_argument_as_written(std::string argument, std::string value, std::string expected);

// CardLoad for a load that ended with `diagnostic_count` diagnostics.
CliError cli_card_load_failed(std::size_t diagnostic_count);

// What a command ends with when it fails: Coded (a CliError) or Problem (a
// platform error handed through unchanged by the query, gateway and MCP
// commands, reported with its own problem document). A failure may carry
// what the command shows on standard output as part of its report (the plan
// report of a card tree that does not load), written before the coded
// report.
class CommandFailure {
 public:
  static CommandFailure coded(CliError error);
  static CommandFailure problem(spec::VelkError error);
  // Coded, with the text for standard output.
  static CommandFailure coded_with_output(CliError error, std::string output);

  const CliError* coded_error() const noexcept { return std::get_if<CliError>(&failure_); }
  const spec::VelkError* problem_error() const noexcept { return std::get_if<spec::VelkError>(&failure_); }
  // The text for standard output; empty for most failures.
  const std::string& output() const noexcept { return output_; }

 private:
  explicit CommandFailure(std::variant<CliError, spec::VelkError> failure) : failure_(std::move(failure)) {}

  std::variant<CliError, spec::VelkError> failure_;
  std::string output_;
};

// The exit status a command body chose, or its failure.
using CommandOutcome = std::variant<std::uint8_t, CommandFailure>;

// The failure's message: the CliError's message; for a Problem the problem
// document's `detail` when it is a text, else "query failed".
std::string cli_error_message(const CommandFailure& failure);

}  // namespace velk::cli
