#include "python/data/jsonl_lines.hpp"

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "base/text/unicode_space.hpp"
#include "base/text/utf8_check.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/interface_errors.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {

std::string jsonl_text_of_records(PyObject* records) {
  if (PyDict_Check(records)) {
    throw data_validation_error(
        "JsonlInterface data must be a path or an iterable of records; a dict would be written as its keys, so "
        "wrap a single record in a list");
  }
  return converting_python_errors([&] {
    std::string text;
    Ref iterator = Ref::checked(PyObject_GetIter(records));
    while (PyObject* next = PyIter_Next(iterator.get())) {
      Ref item = Ref::steal(next);
      json::append_compact_json(text, py_to_json_value(item.get()));
      text += '\n';
    }
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return text;
  });
}

Json parse_jsonl_text(std::string_view text) {
  if (const auto error = text::find_utf8_error(text)) throw json_conversion_error(text::utf8_error_text(*error));
  Json values = Json::array();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(start, end - start);
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    start = end + 1;
    if (text::trim_unicode_space(line).empty()) continue;
    try {
      values.push_back(json::parse_json_text(line));
    } catch (const ReadError& error) {
      throw json_conversion_error(error.what());
    }
  }
  return values;
}

}  // namespace velk::python
