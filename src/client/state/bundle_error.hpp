#pragma once

// The refusals of a hydrated bundle and the text form of the paths their
// details name.

#include <filesystem>
#include <string>

#include "base/value/json.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

// VELK_SDK_400_INVALID_STATE_BUNDLE with the message and details.
spec::VelkError invalid_state_bundle_error(std::string message, Json details);

// VELK_SDK_400_UNHYDRATED_ARTIFACT with the message and details {"path"}.
spec::VelkError unhydrated_artifact_error(const std::filesystem::path& path, std::string message);

// A path's text (path_text) as a JSON text; bytes that are not UTF-8 become
// U+FFFD.
Json path_json_text(const std::filesystem::path& path);

// The operating system's text for an errno value, for `source` details.
std::string os_error_text(int error);

}  // namespace velk::client
