#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velk::client {

// Where client settings read environment variables: the process
// environment, or a fixed map that is then the only source.
class EnvSource {
 public:
  static EnvSource process() { return EnvSource(std::nullopt); }
  static EnvSource fixed(std::map<std::string, std::string> values) { return EnvSource(std::move(values)); }

  // The variable's value; unset, empty and non-UTF-8 values are absent.
  std::optional<std::string> get(std::string_view name) const;

 private:
  explicit EnvSource(std::optional<std::map<std::string, std::string>> values) : values_(std::move(values)) {}

  std::optional<std::map<std::string, std::string>> values_;
};

}  // namespace velk::client
