#include <string>
#include <vector>

#include "cli/entry.hpp"

int main(int argc, char** argv) {
  return velk::cli::run_cli_main_blocking(std::vector<std::string>(argv, argv + argc));
}
