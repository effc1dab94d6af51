#pragma once

// Paths inside a hydrated bundle: which artifact paths a bundle accepts, and
// how a file of the bundle is recorded relative to the bundle root.

#include <filesystem>
#include <string>
#include <string_view>

#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

// Whether an artifact's relative path stays inside its card's artifact
// directory: not empty, no leading '/', no '\', and every '/'-separated
// component non-empty, neither "." nor "..", and made of ASCII letters,
// digits, '.', '_' and '-' only.
bool is_confined_artifact_path(std::string_view relative_path);

// Throws hydration_card_error "artifact path is not confined to the hydrated
// bundle" for the card unless the path is confined.
void check_artifact_path(std::string_view relative_path, const spec::CardRef& card);

// A path as text for messages and details: invalid UTF-8 replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

// VELK_REGISTRY_400_INVALID_CARD_SPEC "hydrated path escaped bundle
// destination" with details `path`, then `root`.
spec::VelkError bundle_escape_error(const std::filesystem::path& path, const std::filesystem::path& root);

// The path with the root's components removed from its front, as text with
// '/' separators ("cards/root/card.yaml"). Throws bundle_escape_error when
// the root is not a
// component-wise prefix of the path or the rest holds a ".." component (the
// comparison is lexical).
std::string bundle_relative_path(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace velk::client
