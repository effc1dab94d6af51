#include "agent/tool_argument_redaction.hpp"

#include <unicase.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "spec/identity/secret_values.hpp"

namespace velk::agent {
namespace {

// The secret names as they compare: lower-case, without "-" and "_".
constexpr std::array<std::string_view, 5> kRedactionSecretNames = {"authorization", "secret", "apikey", "token",
                                                                   "password"};

// Full Unicode lower case (several characters where the mapping gives
// several, the final-sigma rule applied); ASCII lower case for a name that
// is not well-formed UTF-8.
std::string redaction_lower_case(std::string_view name) {
  std::size_t length = 0;
  uint8_t* lowered =
      u8_tolower(reinterpret_cast<const uint8_t*>(name.data()), name.size(), nullptr, nullptr, nullptr, &length);
  if (lowered == nullptr) {
    std::string ascii(name);
    for (char& c : ascii) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ascii;
  }
  std::string result(reinterpret_cast<const char*>(lowered), length);
  std::free(lowered);
  return result;
}

bool redaction_is_secret_name(std::string_view name) {
  std::string normalised;
  for (char c : redaction_lower_case(name)) {
    if (c != '-' && c != '_') normalised.push_back(c);
  }
  for (std::string_view secret : kRedactionSecretNames) {
    if (normalised.find(secret) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void redact_tool_arguments(Json& value) {
  // An explicit stack: the walk does not recurse, whatever the nesting.
  std::vector<Json*> pending{&value};
  while (!pending.empty()) {
    Json& current = *pending.back();
    pending.pop_back();
    if (current.is_string()) {
      if (spec::looks_like_secret(current.get_ref<const std::string&>())) current = kRedacted;
    } else if (current.is_array()) {
      for (Json& element : current) pending.push_back(&element);
    } else if (current.is_object()) {
      for (auto member = current.begin(); member != current.end(); ++member) {
        if (redaction_is_secret_name(member.key())) {
          member.value() = kRedacted;
        } else {
          pending.push_back(&member.value());
        }
      }
    }
  }
}

}  // namespace velk::agent
