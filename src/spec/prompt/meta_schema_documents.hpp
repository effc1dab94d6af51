#pragma once

// The JSON Schema drafts whose meta-schemas are built in, and the texts of
// those meta-schemas. Nothing else is ever consulted: no meta-schema is
// fetched.

#include <optional>
#include <span>
#include <string_view>

namespace velk::spec {

enum class SchemaDraft { Draft4, Draft6, Draft7, Draft201909, Draft202012 };

// The draft whose meta-schema identifier `uri` is once every trailing "#" is
// removed, under either of the "http" and "https" schemes.
std::optional<SchemaDraft> schema_draft_named(std::string_view uri);

// The documents of a draft's meta-schema, its entry document first; the
// 2019-09 and 2020-12 entries refer to the vocabulary documents after them
// by their `$id`.
std::span<const std::string_view> meta_schema_texts(SchemaDraft draft);

}  // namespace velk::spec
