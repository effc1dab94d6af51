#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "cli/entry.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return velk::runtime::block_on(velk::runtime::shared_runtime(), velk::cli::cli_main(std::move(args)));
}
