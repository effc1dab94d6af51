#pragma once

// Provider-native content parts built from plain arguments, as the dicts
// that `Prompt.user` and `Prompt.assistant` read back. Static methods of
// `Prompt`.

#include <optional>
#include <string>

#include "python/binding/ref.hpp"

namespace velk::python {

Ref openai_image_url_part(std::string url, std::optional<std::string> detail);
Ref openai_audio_part(std::string data, std::string format);
Ref openai_file_id_part(std::string file_id);
Ref openai_file_data_part(std::string file_data, std::optional<std::string> filename);
Ref anthropic_image_url_part(std::string url);
Ref anthropic_image_base64_part(std::string media_type, std::string data);
Ref anthropic_image_file_id_part(std::string file_id);
Ref anthropic_document_text_part(std::string media_type, std::string data, std::optional<std::string> title);
Ref anthropic_document_file_id_part(std::string file_id, std::optional<std::string> title);
Ref google_inline_data_part(std::string mime_type, std::string data);
Ref google_file_data_part(std::string mime_type, std::string file_uri);
// The image URL part of the provider named: OpenAI's or Anthropic's (which
// drops `detail`); other providers have none.
Ref image_url_part(std::string url, std::optional<std::string> detail, std::string provider);

}  // namespace velk::python
