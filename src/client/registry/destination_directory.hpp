#pragma once

// Which destination directories a download or a hydration may replace: a
// published tree deletes what stood at its destination, so only a directory
// that holds nothing, or one velk itself published there before, is
// replaced. Anything else stays as it is and the operation is refused.

#include <filesystem>
#include <string>
#include <string_view>

namespace velk::client {

// The file a download into a destination publishes beside the card's
// artifacts, marking the directory as velk's. No artifact can have its name:
// artifact paths hold no '+'.
inline constexpr std::string_view kDownloadMarkerName = ".velk+download";

// Whether publishing may replace what is at `destination` (symbolic links
// followed): nothing, an empty directory, a directory holding the download
// marker, or a hydrated bundle (its manifest, kBundleManifestName, names
// kBundleApiVersion: bundle_records.hpp). A regular file, any other
// non-empty directory, or a directory that cannot be read is not.
bool destination_is_replaceable(const std::filesystem::path& destination);

// Throws VelkError VELK_REGISTRY_400_INVALID_CARD_SPEC "destination <path>
// holds content velk did not write" with details {destination} when the
// destination is not replaceable.
void check_destination_replaceable(const std::filesystem::path& destination);

// The download marker's text: the card the directory holds, as
// {"card_uid": ...}.
std::string download_marker_text(const std::string& card_uid);

}  // namespace velk::client
