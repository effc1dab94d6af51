#include "python/data/manifest_ref.hpp"

#include <string>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/interface_errors.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {
namespace {

// The text a value that reads as no reference is refused with: an array or
// an object without "sibling" was meant as a card reference, so its own
// failure ("missing field `version`", the identifier rule, ...) names what
// is wrong; other values keep the reference reader's text.
std::string reference_failure(const Json& value, const ReadError& error) {
  if (value.is_array() || (value.is_object() && !value.contains("sibling"))) {
    try {
      record::read_from_value<spec::CardRef>(value);
    } catch (const ReadError& card_error) {
      return card_error.what();
    }
  }
  return error.what();
}

}  // namespace

std::optional<spec::Ref> manifest_ref_from_python(PyObject* object) {
  if (object == nullptr || object == Py_None) return std::nullopt;
  const Json value = converting_python_errors([&] { return str_keyed_json_value(object); });
  try {
    return record::read_from_value<spec::Ref>(value);
  } catch (const ReadError& error) {
    throw json_conversion_error(reference_failure(value, error));
  }
}

}  // namespace velk::python
