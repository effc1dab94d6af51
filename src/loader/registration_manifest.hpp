#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "loader/card_envelope.hpp"

namespace velk::loader {

// The artifacts of a registration directory: every regular file but the
// top-level card.json.
struct RegistrationManifest {
  // In ascending path order (component by component); each with its
  // "/"-separated relative path, its size and its SHA-256 digest in standard
  // base64 with padding (44 characters), no content type.
  std::vector<ArtifactManifestEntry> artifacts;
  // Each relative path to its file on disk.
  std::map<std::string, std::filesystem::path> files;
};

// Lists and digests the artifact files of a registration directory, each
// read once through a fixed buffer. Throws LoaderFailure with one
// diagnostic for the first failure: VELK_LOADER_400_IO for a directory, entry
// or file that cannot be read; VELK_LOADER_400_INVALID_ENVELOPE for an entry
// that is no regular file or directory ("registration directory contains a
// non-regular artifact", symbolic links included), a relative path that
// breaks the artifact path rule ("invalid artifact path: <rule>"), or a file
// too large to count.
RegistrationManifest build_registration_manifest(const std::filesystem::path& directory);

// Appends the path of every regular file under `directory`, depth first.
// Throws LoaderFailure as build_registration_manifest does.
void collect_registration_files(const std::filesystem::path& directory, std::vector<std::filesystem::path>& files);

}  // namespace velk::loader
