#pragma once

// The files of a bundle being written: directories and YAML documents, each
// confined to the bundle root. A directory is made one component at a time
// and no component below the root may be a symbolic link; a file is opened
// without following a link. Blocking: callers run these on the blocking
// workers.

#include <filesystem>

#include <string>
#include <utility>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "base/value/json.hpp"
#include "base/yaml/emitter.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

// VelkError VELK_SPEC_500_INTERNAL "failed to serialize hydrated bundle
// YAML" with details `path` (the document's path) and `error` (the
// writer's text).
spec::VelkError bundle_serialization_failure(const std::filesystem::path& path, const std::string& error);

// The result of `serialize`, which builds the document at `path` or its
// text; a failure of a writer it calls (a member that cannot be written, a
// value nested too deeply, a text that is not UTF-8) is thrown as
// bundle_serialization_failure.
template <class Serialize>
auto serialize_bundle_document(const std::filesystem::path& path, Serialize&& serialize) {
  try {
    return std::forward<Serialize>(serialize)();
  } catch (const WriteError& error) {
    throw bundle_serialization_failure(path, error.what());
  } catch (const yaml::EmitError& error) {
    throw bundle_serialization_failure(path, error.what());
  } catch (const json::ValueTooDeepError& error) {
    throw bundle_serialization_failure(path, error.what());
  }
}

// Whether `path` lies below `root` (lexically) and no existing component
// between them, the last one included, is a symbolic link.
bool is_inside_bundle(const std::filesystem::path& root, const std::filesystem::path& path);

// Creates `directory` and its missing ancestors below `root`. Throws VelkError
// "hydrated path escaped bundle destination" (bundle_relative_path) when the
// directory is not inside the bundle, and RegistryError (a local file
// failure) when a directory cannot be made.
void create_bundle_directories(const std::filesystem::path& root, const std::filesystem::path& directory);

// Writes `value` as one YAML document to `path`, creating its directory and
// creating or truncating the file. Throws VelkError VELK_SPEC_500_INTERNAL
// "hydration output path has no parent" (detail `path`) or "failed to
// serialize hydrated bundle YAML" (details `path`, `error`), the errors of
// create_bundle_directories, and RegistryError when the file cannot be
// written.
void write_bundle_yaml(const std::filesystem::path& root, const std::filesystem::path& path, const Json& value);

}  // namespace velk::client
