#include "drune/binding/prompt_spec_error.hpp"

namespace velk::drune {

PromptSpecError PromptSpecError::missing_variable(std::string_view name) {
  return {Code::MissingVariable, "render variable missing: " + std::string(name)};
}

PromptSpecError PromptSpecError::deserialize(std::string_view message) {
  return {Code::Deserialize, "native request deserialize failed: " + std::string(message)};
}

PromptSpecError PromptSpecError::missing_media_variable(std::string_view name) {
  return {Code::MissingMediaVariable, "media variable '" + std::string(name) + "' was declared but never bound before render"};
}

std::string_view PromptSpecError::code_text() const {
  switch (code_) {
    case Code::MissingVariable: return "DRUNE_SPEC_422_MISSING_VARIABLE";
    case Code::Deserialize: return "DRUNE_SPEC_422_DESERIALIZE";
    case Code::MissingMediaVariable: return "DRUNE_SPEC_422_MISSING_MEDIA_VARIABLE";
  }
  return "";
}

}  // namespace velk::drune
