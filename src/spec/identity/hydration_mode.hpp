#pragma once

#include <string_view>

namespace velk::spec {

// How much of a card graph a hydration downloads: the cards' metadata only
// (the bundle can be inspected but not run), or their artifact payloads too.
enum class HydrationMode { Metadata, Complete };

// The mode's text: "metadata" or "complete".
std::string_view hydration_mode_text(HydrationMode mode) noexcept;

}  // namespace velk::spec
