#include "loader/workspace_paths.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace velk::loader {

namespace stdfs = std::filesystem;

// The kernel resolves the whole path once when it is opened for its
// location only; the name of that open file is the canonical path. Where
// /proc is not mounted, the library resolves it component by component.
stdfs::path canonical_path(const stdfs::path& path, std::error_code& error) {
  error.clear();
  const int descriptor = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (descriptor < 0) {
    error.assign(errno, std::generic_category());
    return {};
  }
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  std::string name(PATH_MAX, '\0');
  const ssize_t length = ::readlink(link.c_str(), name.data(), name.size());
  ::close(descriptor);
  if (length <= 0 || static_cast<std::size_t>(length) >= name.size() || name.front() != '/') {
    return stdfs::canonical(path, error);
  }
  name.resize(static_cast<std::size_t>(length));
  return stdfs::path(std::move(name));
}

namespace {

// Whether an absolute path text has no empty, "." or ".." component and no
// trailing separator: the form a canonical path takes.
bool is_plain_absolute_text(std::string_view text) {
  if (text.size() < 2 || text.front() != '/' || text.back() == '/') return false;
  std::size_t start = 1;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view component = text.substr(start, end - start);
    if (component.empty() || component == "." || component == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

int open_canonical_file(std::string_view root, const stdfs::path& path) {
  const std::string& text = path.native();
  if (text.size() <= root.size() || !is_plain_absolute_text(text) || !lies_within(root, text)) return -1;
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  how.resolve = RESOLVE_NO_SYMLINKS;
  return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, text.c_str(), &how, sizeof how));
}

namespace {

// Walks the components of a path text as std::filesystem::path iterates
// them: "/" for a leading root, then the names between runs of "/", then an
// empty name when the text ends in "/" after a name. No path is built per
// component.
class PathComponents {
 public:
  explicit PathComponents(std::string_view text) : text_(text) {
    if (!text_.empty() && text_.front() == '/') {
      root_pending_ = true;
      at_ = skip_slashes(0);
    }
  }

  // The next component, or none at the end.
  std::optional<std::string_view> next() {
    if (root_pending_) {
      root_pending_ = false;
      return text_.substr(0, 1);
    }
    if (at_ < text_.size()) {
      const std::size_t end = std::min(text_.find('/', at_), text_.size());
      const std::string_view name = text_.substr(at_, end - at_);
      at_ = skip_slashes(end);
      trailing_pending_ = end < text_.size() && at_ == text_.size();
      return name;
    }
    if (trailing_pending_) {
      trailing_pending_ = false;
      return std::string_view();
    }
    return std::nullopt;
  }

 private:
  std::size_t skip_slashes(std::size_t from) const {
    const std::size_t found = text_.find_first_not_of('/', from);
    return found == std::string_view::npos ? text_.size() : found;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool root_pending_ = false;
  bool trailing_pending_ = false;
};

}  // namespace

bool lies_within(std::string_view root, std::string_view path) {
  PathComponents inside(path);
  PathComponents outer(root);
  while (const std::optional<std::string_view> component = outer.next()) {
    const std::optional<std::string_view> own = inside.next();
    if (!own || *own != *component) return false;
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
  stdfs::path canonical = canonical_path(path, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), path));
  return canonical;
}

stdfs::path canonicalize_within_workspace(const stdfs::path& root, const stdfs::path& reported,
                                          const stdfs::path& path) {
  std::error_code error;
  stdfs::path canonical = canonical_path(path, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), reported));
  if (!lies_within(root.native(), canonical.native())) throw LoaderFailure(path_escape_diagnostic(reported));
  return canonical;
}

stdfs::path card_file_directory(const stdfs::path& card_file) {
  const stdfs::path parent = card_file.parent_path();
  if (parent.empty()) {
    throw LoaderFailure(diagnostic_from_error(
        spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, "Cannot resolve parent directory"), card_file));
  }
  std::error_code error;
  stdfs::path directory = canonical_path(parent, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), card_file));
  return directory;
}

std::string join_within_workspace(const stdfs::path& root, const stdfs::path& directory, std::string_view text,
                                  const stdfs::path& reported) {
  std::string joined = directory.native();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view component = text.substr(start, end - start);
    if (component == "..") {
      // The parent: drop the last name, never the root.
      const std::size_t slash = joined.find_last_of('/');
      if (slash != std::string::npos) joined.resize(slash == 0 ? 1 : slash);
    } else if (!component.empty() && component != ".") {
      if (joined.empty() || joined.back() != '/') joined += '/';
      joined += component;
    }
    start = end + 1;
  }
  if (!lies_within(root.native(), joined)) throw LoaderFailure(path_escape_diagnostic(reported));
  return joined;
}

stdfs::path resolve_workspace_path(const stdfs::path& root, const stdfs::path& card_file, std::string_view text) {
  if (!text.empty() && text.front() == '/') throw LoaderFailure(path_escape_diagnostic(card_file));
  const stdfs::path joined = join_within_workspace(root, card_file_directory(card_file), text, card_file);
  return canonicalize_within_workspace(root, card_file, joined);
}

}  // namespace velk::loader
