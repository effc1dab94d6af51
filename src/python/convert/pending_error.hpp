#pragma once

namespace velk::python {

// Drops the interpreter's pending exception after a failure that the caller
// handles by moving on. A pending panic exception is still resumed as a
// native panic rather than dropped.
void discard_pending_error();

}  // namespace velk::python
