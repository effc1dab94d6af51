#pragma once

#include <cstddef>
#include <string_view>

namespace velk::spec {

// Minimum length of card names, space names, deployment names and every
// other platform identifier.
inline constexpr std::size_t kIdentifierMinLength = 3;
// Minimum length of short names (column, split, target, query, feature and
// metric names).
inline constexpr std::size_t kShortNameMinLength = 1;

// [a-z][a-z0-9_-]{min-1,63}: `min_length` to 64 bytes, a lowercase ASCII
// letter first, then lowercase letters, digits, '_' or '-'.
bool is_valid_identifier(std::string_view text, std::size_t min_length) noexcept;

// [a-z0-9][a-z0-9_-]{0,62}. Throws IdentifierError (InvalidTenantSlug).
void is_valid_tenant_slug(std::string_view text);

// 1 to 255 bytes of UTF-8 without a character below U+0020 or in
// U+007F..=U+009F. Throws IdentifierError (InvalidModelId).
void is_valid_model_id(std::string_view text);

// [A-Za-z_][A-Za-z0-9_]*: prompt template variable names.
bool is_valid_variable_name(std::string_view text) noexcept;

}  // namespace velk::spec
