#pragma once

#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "base/json/json_lexer.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"

namespace velk::cards {

// Reads T from a YAML text that must hold exactly one document. A text
// without any document fails as the end of input; a second document is
// refused once the first has been read, so a failure inside the first is
// the one reported.
template <typename T, typename As = record::Codec<T>>
T read_single_yaml_document(std::string_view text, record::YamlScalars scalars) {
  yaml::DocumentStream stream(text);
  const yaml::Document document = *stream.next();
  if (document.from_empty_stream) throw ReadError(std::string(json::syntax::kEofWhileParsingValue));
  T value = record::read_from_yaml<T, As>(document, scalars);
  if (stream.next()) throw ReadError(std::string(yaml::kMoreThanOneDocument));
  return value;
}

}  // namespace velk::cards
