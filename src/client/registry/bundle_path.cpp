#include "client/registry/bundle_path.hpp"

#include <algorithm>

#include "base/text/utf8_check.hpp"
#include "client/registry/hydration_card_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

bool is_path_byte(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '.' ||
         byte == '_' || byte == '-';
}

}  // namespace

bool is_confined_path_component(std::string_view component) {
  return !component.empty() && component != "." && component != ".." &&
         std::all_of(component.begin(), component.end(), is_path_byte);
}

bool is_confined_artifact_path(std::string_view relative_path) {
  if (relative_path.empty() || relative_path.front() == '/') return false;
  if (relative_path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = relative_path.find('/', start);
    const std::string_view component = relative_path.substr(start, end - start);
    if (!is_confined_path_component(component)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

void check_artifact_path(std::string_view relative_path, const spec::CardRef& card) {
  if (!is_confined_artifact_path(relative_path)) {
    throw hydration_card_error("artifact path is not confined to the hydrated bundle", card);
  }
}

std::string path_text(const std::filesystem::path& path) { return text::utf8_lossy(path.native()); }

spec::VelkError bundle_escape_error(const std::filesystem::path& path, const std::filesystem::path& root) {
  Json details = Json::object();
  details["path"] = path_text(path);
  details["root"] = path_text(root);
  return spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec, "hydrated path escaped bundle destination",
                         std::move(details));
}

std::optional<std::filesystem::path> path_below(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto in_path = path.begin();
  for (const auto& root_component : root) {
    // A trailing separator of the root is an empty last component.
    if (root_component.empty()) continue;
    if (in_path == path.end() || *in_path != root_component) return std::nullopt;
    ++in_path;
  }
  std::filesystem::path remainder;
  for (; in_path != path.end(); ++in_path) {
    if (*in_path == "..") return std::nullopt;
    remainder /= *in_path;
  }
  return remainder;
}

std::string bundle_relative_path(const std::filesystem::path& path, const std::filesystem::path& root) {
  const std::optional<std::filesystem::path> remainder = path_below(path, root);
  if (!remainder) throw bundle_escape_error(path, root);
  return path_text(*remainder);
}

}  // namespace velk::client
