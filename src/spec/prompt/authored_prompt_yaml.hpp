#pragma once

// Reading an authored prompt written as YAML. Records are mappings only;
// text members take any scalar as the text written (an unquoted 7 as the
// model is the text 7); optional members are absent when null; numbers
// must be unquoted; an enumeration value may be a local tag on an empty
// scalar (!responses); body and response_format become JSON objects by the
// core schema.

#include <string_view>

#include "base/json/json.hpp"
#include "base/yaml/node.hpp"
#include "spec/prompt/authored_prompt.hpp"

namespace velk::spec {

// The document's root as the JSON value the record reader takes for it.
// Throws YamlError for what only the YAML form can get wrong.
Json authored_prompt_json_from_yaml(const yaml::Node& root);

// Reads the one document of a YAML text. Throws ReadError (a YamlError
// where it knows the node).
AuthoredPrompt read_authored_prompt_yaml(std::string_view text);

}  // namespace velk::spec
