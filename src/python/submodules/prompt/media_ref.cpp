#include "python/submodules/prompt/media_ref.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/base64.hpp"
#include "base/text/utf8_check.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::python {
namespace {

constexpr std::uint64_t kMediaFileLimit = 20971520;

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kMediaImageTypes{{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kMediaDocumentTypes{{
    {"pdf", "application/pdf"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"md", "text/markdown"},
    {"json", "application/json"},
}};

// The text after the last dot of the file name; none for a name without a
// dot or whose only dot leads it, and for no file name (root, ".", "..").
std::optional<std::string> media_path_extension(std::string_view path) {
  // Trailing separators and "." components do not count.
  while (!path.empty()) {
    if (path.back() == '/') {
      path.remove_suffix(1);
    } else if (path == "." || path.ends_with("/.")) {
      path.remove_suffix(1);
    } else {
      break;
    }
  }
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "..") return std::nullopt;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name.substr(dot + 1));
}

std::optional<std::string_view> media_path_type(const std::optional<std::string>& extension, spec::MediaKind kind) {
  if (!extension) return std::nullopt;
  std::string lower = *extension;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  auto find = [&](const auto& table) -> std::optional<std::string_view> {
    for (const auto& [known, type] : table) {
      if (known == lower) return type;
    }
    return std::nullopt;
  };
  return kind == spec::MediaKind::Image ? find(kMediaImageTypes) : find(kMediaDocumentTypes);
}

}  // namespace

spec::Base64Media read_media_path(const std::string& path, spec::MediaKind kind) {
  const std::string shown = text::utf8_lossy(path);
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    throw spec::PromptSpecError::media_io(shown + ": " + fs::os_error_text(errno));
  }
  if (!S_ISREG(status.st_mode)) throw spec::PromptSpecError::media_not_regular_file(shown);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > kMediaFileLimit) throw spec::PromptSpecError::media_too_large(shown, size, kMediaFileLimit);
  const auto media_type = media_path_type(media_path_extension(path), kind);
  if (!media_type) throw spec::PromptSpecError::media_invalid_extension(shown, kind);
  std::string bytes;
  try {
    bytes = fs::read_file(path);
  } catch (const fs::FsError& error) {
    throw spec::PromptSpecError::media_io(shown + ": " + fs::os_error_text(error.error_number()));
  }
  spec::Base64Media media{std::string(*media_type), text::base64_encode(std::string_view(bytes))};
  return media;
}

}  // namespace velk::python
