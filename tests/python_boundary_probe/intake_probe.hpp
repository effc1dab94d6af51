#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds the content readers of a prompt's message builders
// (read_chat_content_parts, read_responses_content_parts,
// read_anthropic_content_blocks, read_google_parts), each giving the compact
// JSON text of what it read.
void add_intake_functions(PyObject* module);

}  // namespace velk::boundary_probe
