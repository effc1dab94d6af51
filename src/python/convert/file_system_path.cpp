#include "python/convert/file_system_path.hpp"

#include <cstddef>
#include <string>

#include "python/binding/type_name.hpp"

namespace velk::python {

// The text is encoded as the interpreter encodes file names, so a name that
// os.fsdecode() gave with escaped bytes names the same file again.
FileSystemPath FromPython<FileSystemPath>::convert(PyObject* object) {
  Ref text = Ref::checked(PyOS_FSPath(object));
  if (!PyUnicode_Check(text.get())) {
    throw_type_error("expected str or os.PathLike object returning str, not " + type_name(object));
  }
  Ref encoded = Ref::checked(PyUnicode_EncodeFSDefault(text.get()));
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(encoded.get(), &data, &size) != 0) PythonError::throw_pending();
  return FileSystemPath{std::string(data, static_cast<std::size_t>(size))};
}

}  // namespace velk::python
