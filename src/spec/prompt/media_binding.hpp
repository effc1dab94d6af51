#pragma once

#include <string>

#include "spec/prompt/portable_message.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// Inline media of a portable prompt waiting to be bound under a generated
// name.
struct MediaBinding {
  std::string name;
  MediaSource source;
  MediaKind kind = MediaKind::Image;
};

// Binds media into the prompt: checks the source (size, base64 form, media
// type against the kind and the request kind), then replaces every text
// part that is exactly the name's placeholder by the provider's own image
// or document part. The name leaves the media variables and the authored
// form is dropped. Throws PromptSpecError.
void validate_prompt_media(PromptSpec& prompt, const std::string& name, const MediaSource& source, MediaKind kind);

}  // namespace velk::spec
