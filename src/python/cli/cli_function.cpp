#include "python/cli/cli_function.hpp"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "cli/entry.hpp"
#include "python/binding/binding.hpp"
#include "python/cli/cli_interrupt.hpp"
#include "python/runtime/run_blocking.hpp"

namespace velk::python {
namespace {

std::vector<std::string> read_sys_argv() {
  Ref sys = Ref::checked(PyImport_ImportModule("sys"));
  Ref argv = get_attribute(sys.get(), "argv");
  return FromPython<std::vector<std::string>>::convert(argv.get());
}

// The command runs on the shared runtime with the interpreter lock released,
// carrying the caller's trace context; the status is a number from 0 to 255.
std::uint8_t run_velk_cli() {
  const std::uint8_t status = run_blocking_traced(cli::cli_main(read_sys_argv()));
  // The command's output reaches standard output before the caller writes
  // more: C's stdout is fully buffered when it is not a terminal.
  std::cout.flush();
  return settle_command_status(status);
}

}  // namespace

const MethodEntry& run_velk_cli_entry() {
  static const MethodEntry entry =
      function<"run_velk_cli()", &run_velk_cli>("Runs the velk command line on sys.argv and returns its exit status.");
  return entry;
}

}  // namespace velk::python
