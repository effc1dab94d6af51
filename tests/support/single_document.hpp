#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/yaml/document_stream.hpp"

namespace velk::testing {

// The document of a YAML text that must hold exactly one. Throws the
// document's failure, or kMoreThanOneDocument when another document follows.
inline yaml::Document read_single_document(std::string_view text) {
  yaml::DocumentStream stream(text);
  yaml::Document document = std::move(*stream.next());
  if (document.failure) throw *document.failure;
  if (stream.next()) throw yaml::YamlError(std::string(yaml::kMoreThanOneDocument));
  return document;
}

}  // namespace velk::testing
