#pragma once

// An Arrow IPC output stream that appends what the writer writes to a text.

#include <string>

#include "nanoarrow/nanoarrow_ipc.hpp"

namespace velk::python {

// The stream writes into `bytes`, which must outlive it.
nanoarrow::ipc::UniqueOutputStream text_output_stream(std::string& bytes);

}  // namespace velk::python
