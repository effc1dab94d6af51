#pragma once

// The provider-neutral parts of an authored prompt as a card spec holds
// them: message roles, message contents (a text, or a list of text, image
// and document blocks) and the native request format a prompt targets.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

enum class PortableRole { User, Assistant };

enum class PromptFormat { ChatCompletion, Responses, Messages, GenerateContent, SystemOne };

// Media given by address, inline base64 data or a provider file reference;
// tagged by `type`. Texts are kept as written.
struct UrlMedia {
  std::string url;
  std::optional<std::string> mime_type;
  friend bool operator==(const UrlMedia&, const UrlMedia&) = default;
};
struct Base64Media {
  std::string mime_type;
  std::string data;
  friend bool operator==(const Base64Media&, const Base64Media&) = default;
};
struct FileMedia {
  std::string uri;
  std::optional<std::string> mime_type;
  friend bool operator==(const FileMedia&, const FileMedia&) = default;
};
struct MediaSource : std::variant<UrlMedia, Base64Media, FileMedia> {
  using variant::variant;
};

// A media placeholder text (bound when the prompt is rendered), or the
// media itself; tried in that order.
struct BlockSource : std::variant<std::string, MediaSource> {
  using variant::variant;
};

// One block of content, tagged by `type`; a block has no further members.
struct TextBlock {
  std::string text;
  friend bool operator==(const TextBlock&, const TextBlock&) = default;
};
struct ImageBlock {
  BlockSource source;
  friend bool operator==(const ImageBlock&, const ImageBlock&) = default;
};
struct DocumentBlock {
  BlockSource source;
  friend bool operator==(const DocumentBlock&, const DocumentBlock&) = default;
};
struct ContentBlock : std::variant<TextBlock, ImageBlock, DocumentBlock> {
  using variant::variant;
};

// The whole content of a message: a text, or blocks; tried in that order.
// When neither fits: "data did not match any variant of untagged enum
// PortableContent", whatever the fault inside the blocks.
struct PortableContent : std::variant<std::string, std::vector<ContentBlock>> {
  using variant::variant;
};

struct PortableMessage {
  PortableRole role = PortableRole::User;
  PortableContent content;
  friend bool operator==(const PortableMessage&, const PortableMessage&) = default;
};

const record::Enumeration<PortableRole>& describe(record::Tag<PortableRole>);
const record::Enumeration<PromptFormat>& describe(record::Tag<PromptFormat>);
const record::RecordSpec& describe(record::Tag<UrlMedia>);
const record::RecordSpec& describe(record::Tag<Base64Media>);
const record::RecordSpec& describe(record::Tag<FileMedia>);
const record::UnionSpec& describe(record::Tag<MediaSource>);
const record::UnionSpec& describe(record::Tag<BlockSource>);
const record::RecordSpec& describe(record::Tag<TextBlock>);
const record::RecordSpec& describe(record::Tag<ImageBlock>);
const record::RecordSpec& describe(record::Tag<DocumentBlock>);
const record::UnionSpec& describe(record::Tag<ContentBlock>);
const record::UnionSpec& describe(record::Tag<PortableContent>);
const record::RecordSpec& describe(record::Tag<PortableMessage>);

}  // namespace velk::spec
