#pragma once

// The native value of the Python class `MediaRef`: one image or document for
// a media placeholder of a prompt.

#include <string>

#include "spec/prompt/media_kind.hpp"
#include "spec/prompt/portable_message.hpp"

namespace velk::python {

struct MediaRefObject {
  spec::MediaKind kind = spec::MediaKind::Image;
  spec::MediaSource source;
};

// Reads a local media file at once: a regular file (not followed through a
// final link) of at most 20 MiB whose extension the kind's table knows,
// stored as standard padded base64 with the table's media type. Throws the
// media PromptSpecErrors.
spec::Base64Media read_media_path(const std::string& path, spec::MediaKind kind);

}  // namespace velk::python
