#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velk::drune {

// A failure of binding or rendering a prompt; what() is its display text.
class PromptSpecError : public std::runtime_error {
 public:
  enum class Code { MissingVariable, Deserialize, MissingMediaVariable };

  static PromptSpecError missing_variable(std::string_view name);
  static PromptSpecError deserialize(std::string_view message);
  static PromptSpecError missing_media_variable(std::string_view name);

  Code code() const { return code_; }
  // "DRUNE_SPEC_422_MISSING_VARIABLE" and so on.
  std::string_view code_text() const;

 private:
  PromptSpecError(Code code, const std::string& text) : std::runtime_error(text), code_(code) {}

  Code code_;
};

}  // namespace velk::drune
