#pragma once

#include <filesystem>
#include <string_view>

#include "cards/card.hpp"
#include "cards/envelope_writer.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {

// Reads a prompt card file as people write it. The extension chooses the
// format ("json"; "yaml" or "yml"; any letter case) before the file is
// opened. The document must be one object; where it leaves them out,
// "apiVersion" is "velk/v1", "kind" "Prompt" and "metadata" an empty
// object, and inside the metadata "space" is "default", "name" "prompt",
// "version" "0.1.0" and "uid" a new UUIDv7 (a member given as null stays
// null). The result is then read as a card envelope held as a JSON value.
// The card may be of any kind; the Prompt card checks come after.
//
// Throws VelkError:
// - an unsupported extension: VELK_PROMPT_400_LOADER_BAD_EXTENSION;
// - an unreadable file: VELK_PROMPT_500_LOADER_IO "prompt card loader IO
//   failure at <path>: <error>", details {"path", "source"};
// - VELK_SPEC_400_VALIDATION "failed to parse prompt card JSON" or "failed
//   to parse prompt card YAML" with details {"source": the reader's text};
//   "prompt card authoring file must be an object" and "prompt card
//   metadata must be an object" without details; "failed to parse local
//   prompt card" with details {"source": the envelope reader's text}.
Card read_prompt_card_file(const std::filesystem::path& path);

// VELK_PROMPT_500_LOADER_IO "prompt card loader IO failure at <path>:
// <error>" with details {"path", "source"}.
spec::VelkError prompt_card_io_error(const std::filesystem::path& path, std::string_view error);

// Writes a card (or a holder's envelope) as a prompt card file, in this order: the format from the
// extension (as read_prompt_card_file chooses it; a refusal creates
// nothing), the whole document in memory (JSON indented by two spaces
// without a final line break, or one YAML document), the missing parent
// directories, then the file replaced whole through a `.tmp` sibling.
//
// Throws VelkError:
// - an unsupported extension: VELK_PROMPT_400_LOADER_BAD_EXTENSION;
// - VELK_SPEC_500_INTERNAL "failed to serialize prompt card JSON" or
//   "failed to serialize prompt card YAML" with details {"source"};
// - prompt_card_io_error for the parent directory that cannot be made, or
//   for the file that cannot be written.
void write_prompt_card_file(EnvelopeToWrite card, const std::filesystem::path& path);

}  // namespace velk::cards
