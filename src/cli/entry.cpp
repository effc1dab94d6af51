#include "cli/entry.hpp"

#include <iostream>

namespace velk::cli {

namespace {

constexpr const char* kUsage =
    "velk: register, version and serve AI asset cards\n"
    "\n"
    "Usage: velk [OPTIONS] <COMMAND>\n"
    "\n"
    "Options:\n"
    "  -h, --help     Print help\n"
    "  -V, --version  Print version\n";

}  // namespace

int run_cli(const std::vector<std::string>& args) {
  if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() >= 2 && (args[1] == "--version" || args[1] == "-V")) {
    std::cout << "velk " << VELK_VERSION << "\n";
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}

}  // namespace velk::cli
