#include "cli/command_not_available.hpp"

#include <utility>

namespace velk::cli {

CliError command_not_available(std::string command_path) {
  return cli_invalid_argument("command", std::move(command_path), "not available yet in this build of velk");
}

}  // namespace velk::cli
