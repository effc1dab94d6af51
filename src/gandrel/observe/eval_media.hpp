#pragma once

// The media argument of an eval observation, read as media descriptors.

#include <string_view>
#include <vector>

#include "spec/verifier/media_ref.hpp"

namespace velk::gandrel::observe {

// A JSON array of descriptors; a failure is VELK_SPEC_400_VALIDATION
// "observe.eval media is invalid: <reader error with its position>"
// {field: "media"}.
std::vector<spec::MediaRef> read_media_refs(std::string_view text);

}  // namespace velk::gandrel::observe
