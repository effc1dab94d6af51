#include "client/home/env_source.hpp"

#include <stdlib.h>

#include "base/text/utf8_check.hpp"

namespace velk::client {

std::optional<std::string> EnvSource::get(std::string_view name) const {
  std::optional<std::string> value;
  if (values_) {
    if (const auto found = values_->find(std::string(name)); found != values_->end()) value = found->second;
  } else if (const char* text = ::getenv(std::string(name).c_str())) {
    value = text;
  }
  if (!value || value->empty() || text::find_utf8_error(*value)) return std::nullopt;
  return value;
}

}  // namespace velk::client
