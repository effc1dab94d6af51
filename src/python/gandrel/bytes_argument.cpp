#include "python/gandrel/bytes_argument.hpp"

#include "python/binding/type_name.hpp"

namespace velk::python {

std::string_view BytesArgument::view() const {
  return std::string_view(PyBytes_AsString(object.get()), static_cast<std::size_t>(PyBytes_Size(object.get())));
}

BytesArgument FromPython<BytesArgument>::convert(PyObject* object) {
  if (!PyBytes_Check(object)) throw_not_an_instance(object, "bytes");
  return BytesArgument{Ref::borrow(object)};
}

}  // namespace velk::python
