#pragma once

// Where the per-user files of the platform client live.

#include <filesystem>
#include <optional>

#include "client/home/env_source.hpp"

namespace velk::client {

// VELK_CONFIG_HOME as it is, else XDG_CONFIG_HOME joined with "velk", else
// HOME joined with ".config/velk"; nothing when none is set. The path is
// neither made absolute nor canonical.
std::optional<std::filesystem::path> resolve_config_home(const EnvSource& env);

}  // namespace velk::client
