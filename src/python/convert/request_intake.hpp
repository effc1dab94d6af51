#pragma once

// The content of one message a prompt's builders append, handed in from
// Python as anything but a str (a whole request comes in through
// provider_request_from_py of python/submodules/provider_objects.hpp): the
// object is converted by py_to_json_value, then read by the record
// declarations (src/drune) from the parsed value. A Python failure while
// converting is thrown as the VelkError it stands for; a document the
// records refuse throws the reader's ReadError, which the boundary raises as
// the VelkError "JSON conversion failed" with the reader's message under
// `source`.

#include <Python.h>

#include <vector>

#include "drune/anthropic/content_blocks.hpp"
#include "drune/google/content.hpp"
#include "drune/openai/chat_content_part.hpp"
#include "drune/openai/responses_items.hpp"

namespace velk::python {

// One part per element of a list, else exactly one part.
std::vector<drune::OpenAiContentPart> openai_chat_content_parts_from_py(PyObject* content);
std::vector<drune::OpenAiResponseContentPart> openai_responses_content_parts_from_py(PyObject* content);
std::vector<drune::AnthropicContentBlock> anthropic_content_blocks_from_py(PyObject* content);
std::vector<drune::GooglePart> google_parts_from_py(PyObject* content);

}  // namespace velk::python
