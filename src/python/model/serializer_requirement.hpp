#pragma once

// What a model interface needs installed before it writes or reads a
// framework's files: the extra of the velk package that brings them, and
// the Python modules, in the order they are tried.

#include <string_view>
#include <vector>

namespace velk::python {

struct SerializerRequirement {
  std::string_view extra;
  std::vector<std::string_view> modules;
};

// Imports each module in turn (nothing is kept). The first that fails to
// import, for whatever reason, ends it with ModelSerializerUnavailable
// "required serializer unavailable: velk[<extra>] (missing import:
// <module>)"; its exception is discarded.
void require_serializer_modules(const SerializerRequirement& requirement);

}  // namespace velk::python
