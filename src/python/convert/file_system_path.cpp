#include "python/convert/file_system_path.hpp"

#include <string>

#include "python/binding/type_name.hpp"

namespace velk::python {

FileSystemPath FromPython<FileSystemPath>::convert(PyObject* object) {
  Ref text = Ref::checked(PyOS_FSPath(object));
  if (!PyUnicode_Check(text.get())) {
    throw_type_error("expected str or os.PathLike object returning str, not " + type_name(object));
  }
  return FileSystemPath{FromPython<std::string>::convert(text.get())};
}

}  // namespace velk::python
