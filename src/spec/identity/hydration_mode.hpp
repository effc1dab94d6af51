#pragma once

namespace velk::spec {

// How much of a card graph a hydration downloads: the cards' metadata only
// (the bundle can be inspected but not run), or their artifact payloads too.
enum class HydrationMode { Metadata, Complete };

}  // namespace velk::spec
