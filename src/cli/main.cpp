#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/entry.hpp"
#include "cli/terminal/terminal_style.hpp"

int main(int argc, char** argv) {
  const velk::cli::TextStyle error_style = velk::cli::TextStyle::for_stream(STDERR_FILENO);
  return velk::cli::guarded_exit_status(std::cerr, error_style, [argc, argv] {
    return velk::cli::run_cli_main_blocking(std::vector<std::string>(argv, argv + argc));
  });
}
