#pragma once

// The order of file lists that come from a directory walk: path by path
// component, each component by its bytes, a path whose components run out
// first sorting first.

#include <string_view>

namespace velk::python {

// Whether `left` sorts before `right` by components ("a/b" before "a-b").
// Both are "/"-separated texts without empty components.
bool path_components_less(std::string_view left, std::string_view right);

}  // namespace velk::python
