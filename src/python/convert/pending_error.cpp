#include "python/convert/pending_error.hpp"

#include "python/binding/python_error.hpp"

namespace velk::python {

void discard_pending_error() {
  try {
    PythonError::throw_pending();
  } catch (const PythonError&) {
    // Dropped on purpose.
  }
}

}  // namespace velk::python
