#pragma once

#include <string_view>

namespace velk::spec {

enum class MediaKind { Image, Document };

// "Image" or "Document", as messages and error details write a kind.
constexpr std::string_view media_kind_name(MediaKind kind) { return kind == MediaKind::Image ? "Image" : "Document"; }

}  // namespace velk::spec
