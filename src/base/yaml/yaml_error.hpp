#pragma once

#include <optional>
#include <string>

#include "base/failure/read_error.hpp"
#include "base/yaml/node.hpp"

namespace velk::yaml {

// The failure of reading YAML. `message()` is the bare message and
// `position()` the place (lines and columns from 1) when there is one; the
// text of `what()` is the reader's whole text: "<path>: " before the message
// when the failing node is not the document root, and " at line L column C"
// after it unless the place is the very first character. The whole text
// lives in ReadError, so a YamlError passed on as a ReadError keeps it.
class YamlError : public ReadError {
 public:
  // A failure without a place ("repetition limit exceeded").
  explicit YamlError(std::string message);
  // A failure at a node; `path` names the node, empty for the root.
  YamlError(std::string message, Mark mark, const std::string& path = {});

  // A syntax error of the YAML text, from the parser's problem and context.
  static YamlError syntax(const std::string& problem, Mark problem_mark, std::size_t problem_offset,
                          const std::optional<std::string>& context, Mark context_mark);

 private:
  YamlError(Mark mark, std::string message, std::string text);
};

// Paths of nodes, as failures name them: "metadata.labels", "spec.items[2]".
std::string child_path(const std::string& parent, const std::string& key);
std::string element_path(const std::string& parent, std::size_t index);

}  // namespace velk::yaml
