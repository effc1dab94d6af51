#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// Adds read_provider_request(value) and the content readers of the message
// builders (read_chat_content_parts, read_responses_content_parts,
// read_anthropic_content_blocks, read_google_parts): the request intake of
// the prompt layer, each giving the compact JSON text of what it read.
void add_intake_functions(PyObject* module);

}  // namespace velk::boundary_probe
