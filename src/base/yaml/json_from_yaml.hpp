#pragma once

#include <string>

#include "base/json/json.hpp"
#include "base/yaml/document_stream.hpp"
#include "base/yaml/node.hpp"

namespace velk::yaml {

// A node as a JSON value, by the YAML core schema:
// - a sequence gives an array, a mapping an object in document order; a key
//   is taken as its scalar text whatever it would type as (1, true and ~
//   give the names "1", "true" and "~"); a key met again replaces the value
//   and keeps its first place; a sequence or mapping as key fails with
//   "invalid type: ..., expected a string key" (the first key of the
//   mapping) or "..., expected a string" (the others);
// - scalars are typed by `resolve_scalar`; infinities and NaN give null; an
//   integer beyond 64 bits fails with "JSON number out of range";
// - a node with a local tag fails with
//   "invalid type: enum, expected any valid JSON value".
// Failures are YamlErrors at the failing node, named by its path below
// `path`.
Json to_json(const Node& node, const std::string& path = {});

// A document's root as a JSON value. When the document was cut short, its
// failure is thrown once the part before it converted without one.
Json to_json(const Document& document);

}  // namespace velk::yaml
