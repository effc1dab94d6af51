#pragma once

// Canonical Arrow logical type texts, as model signatures write them:
// "int64", "timestamp[us, tz=UTC]", "list<float32>", "decimal128(10, 2)",
// "struct<a: int8>", "dictionary<int32, utf8>" and so on.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace velk::spec {

// True when `text` is a canonical type text. Exact and case-sensitive; the
// text is not trimmed. Never fails.
bool is_canonical_dtype(std::string_view text) noexcept;

// The text between `prefix` (ending in '<' or '(') and the bracket that
// closes it, when the text starts with the prefix and that bracket is its
// last character.
std::optional<std::string_view> constructor_arguments(std::string_view text, std::string_view prefix) noexcept;

// The position of the bracket that closes the one at `open` (only brackets
// of that one kind are counted); nothing when the text ends first.
std::optional<std::size_t> matching_close(std::string_view text, std::size_t open, char close) noexcept;

// The parts of `text` between separators that stand outside angle brackets
// and parentheses (square brackets are not counted). An empty text gives no
// parts.
std::vector<std::string_view> split_top_level(std::string_view text, char separator);

}  // namespace velk::spec
