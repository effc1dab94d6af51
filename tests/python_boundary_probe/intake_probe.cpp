// The request intake of the prompt layer, reached from Python.
#include "intake_probe.hpp"

#include <string>

#include "base/record/record.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/request_intake.hpp"

namespace velk::boundary_probe {
namespace {

std::string intake_read_chat_content_parts(python::Ref content) {
  return record::write_text(python::openai_chat_content_parts_from_py(content.get()));
}

std::string intake_read_responses_content_parts(python::Ref content) {
  return record::write_text(python::openai_responses_content_parts_from_py(content.get()));
}

std::string intake_read_anthropic_content_blocks(python::Ref content) {
  return record::write_text(python::anthropic_content_blocks_from_py(content.get()));
}

std::string intake_read_google_parts(python::Ref content) {
  return record::write_text(python::google_parts_from_py(content.get()));
}

}  // namespace

void add_intake_functions(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"read_chat_content_parts(content)", &intake_read_chat_content_parts>("Reads chat content parts."),
      function<"read_responses_content_parts(content)", &intake_read_responses_content_parts>(
          "Reads Responses content parts."),
      function<"read_anthropic_content_blocks(content)", &intake_read_anthropic_content_blocks>(
          "Reads Anthropic content blocks."),
      function<"read_google_parts(content)", &intake_read_google_parts>("Reads Google parts."),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
