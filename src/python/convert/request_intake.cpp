#include "python/convert/request_intake.hpp"

#include "base/record/record.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {
namespace {

Json intake_json_from_py(PyObject* object) {
  try {
    return py_to_json_value(object);
  } catch (const PythonError& error) {
    throw velk_error_from_pyerr(error);
  }
}

template <class Part>
std::vector<Part> content_parts_from_py(PyObject* content) {
  const Json value = intake_json_from_py(content);
  std::vector<Part> parts;
  if (!value.is_array()) {
    parts.push_back(record::read_from_value<Part>(value));
    return parts;
  }
  parts.reserve(value.size());
  for (const Json& element : value) parts.push_back(record::read_from_value<Part>(element));
  return parts;
}

}  // namespace

std::vector<drune::OpenAiContentPart> openai_chat_content_parts_from_py(PyObject* content) {
  return content_parts_from_py<drune::OpenAiContentPart>(content);
}

std::vector<drune::OpenAiResponseContentPart> openai_responses_content_parts_from_py(PyObject* content) {
  return content_parts_from_py<drune::OpenAiResponseContentPart>(content);
}

std::vector<drune::AnthropicContentBlock> anthropic_content_blocks_from_py(PyObject* content) {
  return content_parts_from_py<drune::AnthropicContentBlock>(content);
}

std::vector<drune::GooglePart> google_parts_from_py(PyObject* content) {
  return content_parts_from_py<drune::GooglePart>(content);
}

}  // namespace velk::python
