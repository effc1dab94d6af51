#pragma once

// An image or document that belongs to an eval observation: a line of the
// eval records file, the media argument of the observe calls, the rows of
// the eval observations table and the media of a verification request all
// carry it.

#include <optional>
#include <string>

#include "base/record/declare.hpp"
#include "spec/prompt/media_kind.hpp"

namespace velk::spec {

// "image" or "document"; also the object with that name as its only member
// and null as its value.
const record::Enumeration<MediaKind>& describe(record::Tag<MediaKind>);

// Read under the common record rules: members in any order, others
// ignored, a repeated member refused, the array form by position. `id`
// follows the identifier rule with a minimum length of one; written with
// media_type only when present.
struct MediaRef {
  std::string id;
  MediaKind kind = MediaKind::Image;
  std::string uri;
  std::optional<std::string> media_type;
  friend bool operator==(const MediaRef&, const MediaRef&) = default;
};
const record::RecordSpec& describe(record::Tag<MediaRef>);

}  // namespace velk::spec
