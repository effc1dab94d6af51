#pragma once

#include <optional>
#include <string>

namespace velk::python {

// The `__version__` text of an installed module: nothing when the module is
// not installed, has no `__version__`, or has one that is not a str. Any
// other failure of the import or the lookup is thrown as PythonError.
std::optional<std::string> python_package_version(const std::string& module_name);

}  // namespace velk::python
