#pragma once

// The files of a bundle being written: directories and YAML documents, each
// confined to the bundle root. A directory is made one component at a time
// and no component below the root may be a symbolic link; a file is opened
// without following a link. Blocking: callers run these on the blocking
// workers.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"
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

// Creates the directory of the document at `path`: VelkError
// VELK_SPEC_500_INTERNAL "hydration output path has no parent" (detail
// `path`), then the errors of create_bundle_directories.
void create_bundle_document_directory(const std::filesystem::path& root, const std::filesystem::path& path);

// Creates or truncates the file at `path` with `text`, not through a link;
// RegistryError when it cannot be written.
void write_bundle_file(const std::filesystem::path& path, std::string_view text);

// Writes `value` (a declared record, or a JSON value) as one YAML document
// by the record writer to `path`, creating its directory first. Throws the
// errors of create_bundle_document_directory, "failed to serialize hydrated
// bundle YAML" (details `path`, `error`), and those of write_bundle_file.
template <class T>
void write_bundle_yaml(const std::filesystem::path& root, const std::filesystem::path& path, const T& value) {
  create_bundle_document_directory(root, path);
  const std::string text = serialize_bundle_document(path, [&] { return record::write_yaml(value); });
  write_bundle_file(path, text);
}

}  // namespace velk::client
