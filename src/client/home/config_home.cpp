#include "client/home/config_home.hpp"

namespace velk::client {

std::optional<std::filesystem::path> resolve_config_home(const EnvSource& env) {
  if (auto home = env.get("VELK_CONFIG_HOME")) return std::filesystem::path(*home);
  if (auto xdg = env.get("XDG_CONFIG_HOME")) return std::filesystem::path(*xdg) / "velk";
  if (auto home = env.get("HOME")) return std::filesystem::path(*home) / ".config/velk";
  return std::nullopt;
}

}  // namespace velk::client
