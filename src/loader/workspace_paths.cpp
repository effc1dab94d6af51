#include "loader/workspace_paths.hpp"

#include <system_error>
#include <utility>

namespace velk::loader {

namespace stdfs = std::filesystem;

bool lies_within(const stdfs::path& root, const stdfs::path& path) {
  auto at = path.begin();
  for (const stdfs::path& component : root) {
    if (at == path.end() || *at != component) return false;
    ++at;
  }
  return true;
}

LoaderDiagnostic path_escape_diagnostic(stdfs::path reported) {
  Json details = Json::object();
  details["reason"] = "outside_workspace";
  return diagnostic_from_error(
      spec::VelkError(spec::VelkErrorKind::LoaderPathEscape, "path reference escapes workspace", std::move(details)),
      std::move(reported));
}

stdfs::path canonicalize_root(const stdfs::path& path) {
  std::error_code error;
  stdfs::path canonical = stdfs::canonical(path, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), path));
  return canonical;
}

stdfs::path canonicalize_within_workspace(const stdfs::path& root, const stdfs::path& reported,
                                          const stdfs::path& path) {
  std::error_code error;
  stdfs::path canonical = stdfs::canonical(path, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), reported));
  if (!lies_within(root, canonical)) throw LoaderFailure(path_escape_diagnostic(reported));
  return canonical;
}

stdfs::path resolve_workspace_path(const stdfs::path& root, const stdfs::path& card_file, std::string_view text) {
  if (!text.empty() && text.front() == '/') throw LoaderFailure(path_escape_diagnostic(card_file));
  const stdfs::path parent = card_file.parent_path();
  if (parent.empty()) {
    throw LoaderFailure(diagnostic_from_error(
        spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, "Cannot resolve parent directory"), card_file));
  }
  std::error_code error;
  stdfs::path joined = stdfs::canonical(parent, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), card_file));
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view component = text.substr(start, end - start);
    if (component == "..") {
      joined = joined.parent_path();
    } else if (!component.empty() && component != ".") {
      joined /= stdfs::path(std::string(component));
    }
    start = end + 1;
  }
  if (!lies_within(root, joined)) throw LoaderFailure(path_escape_diagnostic(card_file));
  return canonicalize_within_workspace(root, card_file, joined);
}

}  // namespace velk::loader
