#include "base/yaml/yaml_error.hpp"

#include <utility>

namespace velk::yaml {
namespace {

TextPosition position_of(Mark mark) { return TextPosition{mark.line + 1, mark.column + 1}; }

bool is_first_character(Mark mark) { return mark.line == 0 && mark.column == 0; }

std::string at(Mark mark) {
  return " at line " + std::to_string(mark.line + 1) + " column " + std::to_string(mark.column + 1);
}

std::string text_of(const std::string& message, Mark mark, const std::string& path) {
  std::string text = path.empty() ? message : path + ": " + message;
  if (!is_first_character(mark)) text += at(mark);
  return text;
}

}  // namespace

YamlError::YamlError(std::string message) : ReadError(std::move(message)) {}

YamlError::YamlError(std::string message, Mark mark, const std::string& path)
    : YamlError(mark, message, text_of(message, mark, path)) {}

YamlError::YamlError(Mark mark, std::string message, std::string text)
    : ReadError(std::move(message), position_of(mark), std::move(text)) {}

YamlError YamlError::syntax(const std::string& problem, Mark problem_mark, std::size_t problem_offset,
                            const std::optional<std::string>& context, Mark context_mark) {
  std::string text = problem;
  if (!is_first_character(problem_mark)) {
    text += at(problem_mark);
  } else if (problem_offset != 0) {
    text += " at position " + std::to_string(problem_offset);
  }
  if (context) {
    text += ", " + *context;
    if (!is_first_character(context_mark) && context_mark != problem_mark) text += at(context_mark);
  }
  return YamlError(problem_mark, problem, std::move(text));
}

std::string child_path(const std::string& parent, const std::string& key) {
  return parent.empty() ? key : parent + "." + key;
}

std::string element_path(const std::string& parent, std::size_t index) {
  return parent + "[" + std::to_string(index) + "]";
}

}  // namespace velk::yaml
