#include "python/binding/guard.hpp"

#include <cstdio>
#include <cstdlib>

#include "python/binding/panic.hpp"
#include "python/binding/python_error.hpp"

namespace velk::python {
namespace {

// Read and written only with the interpreter lock held.
ExceptionTranslator g_failure_translator = nullptr;

void raise_exception(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PythonError& python_error) {
    python_error.restore();
    return;
  } catch (...) {
  }
  if (g_failure_translator != nullptr && g_failure_translator(error)) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& native_error) {
    raise_panic(native_error.what());
  } catch (...) {
    raise_panic(kGenericPanicText);
  }
}

}  // namespace

void set_failure_translator(ExceptionTranslator translator) {
  if (g_failure_translator != nullptr && g_failure_translator != translator) {
    throw Panic("a module has one failure translator; a second one was set");
  }
  g_failure_translator = translator;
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
