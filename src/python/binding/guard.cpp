#include "python/binding/guard.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "python/binding/panic.hpp"
#include "python/binding/python_error.hpp"

namespace velk::python {
namespace {

// Read and written only with the interpreter lock held.
std::vector<ExceptionTranslator>& translators() {
  static auto* registered = new std::vector<ExceptionTranslator>();
  return *registered;
}

void raise_exception(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PythonError& python_error) {
    python_error.restore();
    return;
  } catch (...) {
  }
  for (ExceptionTranslator translator : translators()) {
    if (translator(error)) return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& native_error) {
    raise_panic(native_error.what());
  } catch (...) {
    raise_panic(kGenericPanicText);
  }
}

}  // namespace

void register_exception_translator(ExceptionTranslator translator) {
  std::vector<ExceptionTranslator>& registered = translators();
  for (ExceptionTranslator known : registered) {
    if (known == translator) return;
  }
  registered.push_back(translator);
}

void raise_current_exception() noexcept {
  try {
    raise_exception(std::current_exception());
  } catch (...) {
    abort_at_boundary();
  }
}

void throw_missing_result() { throw Panic("a native entry produced no result"); }

void abort_at_boundary() noexcept {
  std::fputs("uncaught panic at ffi boundary\n", stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace velk::python
