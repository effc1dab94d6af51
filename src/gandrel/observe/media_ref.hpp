#pragma once

// The media descriptor of an eval observation: id, kind ("image" or
// "document"), uri and an optional media type. Read under the common record
// rules (members in any order, others ignored, a repeated member refused,
// the array form by position); written with media_type only when present.

#include <optional>
#include <string>
#include <vector>

#include "base/record/declare.hpp"

namespace velk::gandrel::observe {

enum class EvalMediaKind { Image, Document };
const record::Enumeration<EvalMediaKind>& describe(record::Tag<EvalMediaKind>);

struct MediaRef {
  std::string id;  // the feature-name rule
  EvalMediaKind kind = EvalMediaKind::Image;
  std::string uri;
  std::optional<std::string> media_type;
};
const record::RecordSpec& describe(record::Tag<MediaRef>);

// A JSON array of descriptors; a failure is VELK_SPEC_400_VALIDATION
// "observe.eval media is invalid: <reader error with its position>"
// {field: "media"}.
std::vector<MediaRef> read_media_refs(std::string_view text);

// The descriptor's row object.
Json media_ref_value(const MediaRef& media);

}  // namespace velk::gandrel::observe
