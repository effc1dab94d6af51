#pragma once

// Paths inside a hydrated bundle: which artifact paths a bundle accepts, and
// the one rule of what lies below the bundle root, by which the writer
// records a file of the bundle and the hydrated state confines what it
// reads (each with its own refusal).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

// Whether a name can stand as one component of a path below the bundle
// root, as an artifact path's components and relationship aliases do: not
// empty, neither "." nor "..", and made of ASCII letters, digits, '.', '_'
// and '-' only.
bool is_confined_path_component(std::string_view component);

// Whether an artifact's relative path stays inside its card's artifact
// directory: not empty, no leading '/', no '\', and every '/'-separated
// component confined (is_confined_path_component).
bool is_confined_artifact_path(std::string_view relative_path);

// Throws hydration_card_error "artifact path is not confined to the hydrated
// bundle" for the card unless the path is confined.
void check_artifact_path(std::string_view relative_path, const spec::CardRef& card);

// A path as text for messages and details: invalid UTF-8 replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

// VELK_REGISTRY_400_INVALID_CARD_SPEC "hydrated path escaped bundle
// destination" with details `path`, then `root`.
spec::VelkError bundle_escape_error(const std::filesystem::path& path, const std::filesystem::path& root);

// The rest of `path` after the components of `root` (a trailing separator
// of the root ignored), compared lexically, whole components: nothing when
// the root is not a component-wise prefix of the path or the rest holds a
// ".." component. The root itself gives an empty path.
std::optional<std::filesystem::path> path_below(const std::filesystem::path& path, const std::filesystem::path& root);

// The writer's form of path_below: the rest as text with '/' separators
// ("cards/root/card.yaml"), bytes that are not UTF-8 replaced by U+FFFD.
// Throws bundle_escape_error when the path is not below the root.
std::string bundle_relative_path(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace velk::client
