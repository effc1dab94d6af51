#pragma once

// The typed content parts of an OpenAI chat message: text, image by URL,
// input audio and file, tagged by "type".

#include <optional>
#include <string>
#include <variant>

#include "base/record/record.hpp"

namespace velk::drune {

struct OpenAiImageUrl {
  std::string url;
  std::optional<std::string> detail;
  friend bool operator==(const OpenAiImageUrl&, const OpenAiImageUrl&) = default;
};

struct OpenAiInputAudio {
  std::string data;
  std::string format;
  friend bool operator==(const OpenAiInputAudio&, const OpenAiInputAudio&) = default;
};

struct OpenAiFilePart {
  std::optional<std::string> file_id;
  std::optional<std::string> file_data;
  std::optional<std::string> filename;
  friend bool operator==(const OpenAiFilePart&, const OpenAiFilePart&) = default;
};

// The bodies of the four part kinds: one member each, named like the tag.
struct OpenAiTextPart {
  std::string text;
  friend bool operator==(const OpenAiTextPart&, const OpenAiTextPart&) = default;
};

struct OpenAiImageUrlPart {
  OpenAiImageUrl image_url;
  friend bool operator==(const OpenAiImageUrlPart&, const OpenAiImageUrlPart&) = default;
};

struct OpenAiInputAudioPart {
  OpenAiInputAudio input_audio;
  friend bool operator==(const OpenAiInputAudioPart&, const OpenAiInputAudioPart&) = default;
};

struct OpenAiFileContentPart {
  OpenAiFilePart file;
  friend bool operator==(const OpenAiFileContentPart&, const OpenAiFileContentPart&) = default;
};

struct OpenAiContentPart
    : std::variant<OpenAiTextPart, OpenAiImageUrlPart, OpenAiInputAudioPart, OpenAiFileContentPart> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<OpenAiImageUrl>);
const record::RecordSpec& describe(record::Tag<OpenAiInputAudio>);
const record::RecordSpec& describe(record::Tag<OpenAiFilePart>);
const record::RecordSpec& describe(record::Tag<OpenAiTextPart>);
const record::RecordSpec& describe(record::Tag<OpenAiImageUrlPart>);
const record::RecordSpec& describe(record::Tag<OpenAiInputAudioPart>);
const record::RecordSpec& describe(record::Tag<OpenAiFileContentPart>);
const record::UnionSpec& describe(record::Tag<OpenAiContentPart>);

}  // namespace velk::drune
