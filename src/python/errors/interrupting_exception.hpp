#pragma once

#include "python/binding/python_error.hpp"

namespace velk::python {

// Called while handling `failure`, an exception a callback raised: when it
// is no Exception (KeyboardInterrupt, SystemExit), rethrows it wrapped in a
// runtime::Interruption, which ends the work the callback serves instead of
// failing it, so that the waiting caller raises it again. Does nothing for
// any other exception. The interpreter lock is held.
void rethrow_if_interrupting(const PythonError& failure);

}  // namespace velk::python
