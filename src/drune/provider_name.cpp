#include "drune/provider_name.hpp"

#include <array>
#include <utility>

#include "base/error/failure_report.hpp"

namespace velk::drune {
namespace {

constexpr std::array<std::pair<std::string_view, ProviderName::Kind>, 5> kBuiltins{{
    {"openai", ProviderName::Kind::OpenAi},
    {"anthropic", ProviderName::Kind::Anthropic},
    {"google", ProviderName::Kind::Google},
    {"vertex", ProviderName::Kind::Vertex},
    {"kuv", ProviderName::Kind::Kuv},
}};

bool is_lower_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool is_registered_name(std::string_view id) {
  if (id.empty() || !is_lower_or_digit(id.front())) return false;
  for (const char c : id) {
    if (!is_lower_or_digit(c) && c != '_' && c != '-') return false;
  }
  return true;
}

}  // namespace

std::string_view ProviderName::id() const {
  for (const auto& [text, builtin] : kBuiltins) {
    if (builtin == kind) return text;
  }
  return custom_name;
}

ProviderName parse_provider_name(std::string_view id) {
  for (const auto& [text, builtin] : kBuiltins) {
    if (id == text) return {builtin, {}};
  }
  if (id == "gemini") {
    throw ProviderNameError("provider `gemini` is the gateway's built-in id; a Gemini Prompt names provider `google`");
  }
  if (!is_registered_name(id)) {
    throw ProviderNameError("provider `" + std::string(id) + "` must be a built-in or a lowercase registered name");
  }
  return ProviderName::custom(std::string(id));
}

ProviderName ProviderNameCodec::read(record::Source& source) {
  const std::string id = record::read_text(source);
  try {
    return parse_provider_name(id);
  } catch (const ProviderNameError& error) {
    source.fail_here(error.what());
  }
}

FailureReport ProviderNameError::report() const { return validation_report(what()); }

}  // namespace velk::drune
