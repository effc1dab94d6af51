#include "client/state/bundle_error.hpp"

#include <system_error>
#include <utility>

#include "client/registry/bundle_path.hpp"

namespace velk::client {

spec::VelkError invalid_state_bundle_error(std::string message, Json details) {
  return spec::VelkError(spec::VelkErrorKind::SdkInvalidStateBundle, std::move(message), std::move(details));
}

spec::VelkError unhydrated_artifact_error(const std::filesystem::path& path, std::string message) {
  Json details = Json::object();
  details["path"] = path_json_text(path);
  return spec::VelkError(spec::VelkErrorKind::SdkUnhydratedArtifact, std::move(message), std::move(details));
}

Json path_json_text(const std::filesystem::path& path) { return path_text(path); }

std::string os_error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace velk::client
