#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "spec/error/catalogue_failure.hpp"

namespace velk::cli::args {

// A command line the parser or a record reader refuses. what() is the
// message alone; the entry shows it with the usage of the command named by
// `command_path` (subcommand names below the root).
class ArgParseError : public spec::CatalogueFailure {
 public:
  enum class Kind : std::uint8_t {
    MissingSubcommand,        // "a subcommand is required but one was not provided"
    InvalidSubcommand,        // "the subcommand '<name>' wasn't recognized"
    MissingRequiredArgument,  // "the following required argument was not provided: <id>"
    UnknownArgument,
    InvalidValue,
    ValueRequired,
    UnexpectedValue,
    DuplicateArgument,
    ArgumentConflict,
    InvalidUtf8,
    // A command that needs a subcommand got no values at all: its help is
    // shown, as a failure.
    HelpOnMissing,
  };

  ArgParseError(Kind kind, std::string message, std::vector<std::string> command_path = {})
      : kind_(kind), message_(std::move(message)), command_path_(std::move(command_path)) {}

  Kind kind() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }
  const std::vector<std::string>& command_path() const noexcept { return command_path_; }
  const char* what() const noexcept override { return message_.c_str(); }

  spec::VelkError to_velk_error() const override;

 private:
  Kind kind_;
  std::string message_;
  std::vector<std::string> command_path_;
};

}  // namespace velk::cli::args
