#pragma once

// Every file and directory of a hydrated bundle is reached through these
// resolvers, so that no path taken from the bundle leads outside it: not by
// an absolute path, a ".." component or a symbolic link. Every refusal is
// VELK_SDK_400_INVALID_STATE_BUNDLE (bundle_error.hpp); `source` details
// hold the operating system's error text.

#include <filesystem>
#include <string>
#include <string_view>

namespace velk::client {

// The canonical path of the bundle directory as the caller wrote it. The
// entry itself must be a directory, not a symbolic link to one:
// "hydrated bundle directory cannot be read" {path, source},
// "hydrated bundle path is not a directory" {path},
// "hydrated bundle directory cannot be canonicalized" {path, source}.
std::filesystem::path canonical_bundle_root(const std::filesystem::path& path);

// `root` joined with a bundle-relative path, judged by its text alone:
// "hydrated bundle path is empty" {path}; a leading "/" or a ".."
// component: "hydrated bundle path escapes its root" {path, root}.
std::filesystem::path join_bundle_path(const std::filesystem::path& root, std::string_view relative);

// The canonical path of the regular file at `relative` below the bundle
// root: the root is canonicalized again, the path joined, the entry read
// without following a last symbolic link ("hydrated bundle file cannot be
// read" {path, source}), required to be a regular file ("hydrated bundle
// projection is not a regular file" {path}), canonicalized ("hydrated
// bundle file cannot be canonicalized" {path, source}) and required to lie
// inside the canonical root (path_below: "hydrated bundle path escapes its
// root" {path, root}).
std::filesystem::path resolve_bundle_file(const std::filesystem::path& root, std::string_view relative);

// The reader's form of the bundle's one path rule (path_below,
// registry/bundle_path.hpp), whose writer's form refuses with its own error.
namespace hydrated {
// The text of `path` below `root`: "hydrated path is outside its bundle"
// {path, root}, "hydrated path is not valid UTF-8" {path}.
std::string bundle_relative_path(const std::filesystem::path& root, const std::filesystem::path& path);
}  // namespace hydrated

// The canonical directory at `relative` below the bundle root, which must be
// a directory itself (a symbolic link is not): "hydrated artifact directory
// cannot be read" {path, source}, "... is not a directory" {path}, "...
// cannot be canonicalized" {path, source}, "... escapes its root" {path,
// root}.
std::filesystem::path resolve_artifact_directory(const std::filesystem::path& root, std::string_view relative);

}  // namespace velk::client
