#pragma once

// Where a registered card's artifacts live and how to fetch them: the
// download-init request and its reply, the entries of a card's artifact
// inventory and the stored object of a completed upload. Members a record
// does not declare are refused, naming the member; each record is also read
// from the array of its members' values in declared order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"

namespace velk::client {

// The body of POST /v1/cards/download/init; `ttl_secs` is always written,
// as null when no lifetime is wished.
struct DownloadInitRequest {
  std::string card_uid;
  std::string relative_path;
  std::optional<std::uint32_t> ttl_secs;
};

// `get_url` is a storage provider's URL, or a platform link holding
// "/v1/cards/download/local?".
struct DownloadPlan {
  std::string get_url;
  std::uint32_t ttl_secs = 0;
};

struct DownloadInitResponse {
  DownloadPlan plan;
  std::uint64_t size_bytes = 0;
  std::string sha256;  // padded base64, compared verbatim by the download
};

// One artifact of a registered card. Its size is signed: the inventory
// passes on whatever the registry stored.
struct StoredArtifactEntry {
  std::string relative_path;  // under the artifact-path rules
  std::string sha256;
  std::int64_t size_bytes = 0;
  std::optional<std::string> content_type;

  friend bool operator==(const StoredArtifactEntry&, const StoredArtifactEntry&) = default;
};

// The reply of GET /v1/cards/<card uid>/artifacts.
struct ArtifactInventoryResponse {
  std::vector<StoredArtifactEntry> artifacts;
};

// The stored object of one artifact after its upload.
struct StoredObjectRef {
  std::string storage_path;
  std::uint64_t size_bytes = 0;
  std::string sha256;
  std::optional<std::string> content_type;
  std::optional<std::string> sse_marker;
  time::UtcInstant created_at;
};

const record::RecordSpec& describe(record::Tag<DownloadInitRequest>);
const record::RecordSpec& describe(record::Tag<DownloadPlan>);
const record::RecordSpec& describe(record::Tag<DownloadInitResponse>);
const record::RecordSpec& describe(record::Tag<StoredArtifactEntry>);
const record::RecordSpec& describe(record::Tag<ArtifactInventoryResponse>);
const record::RecordSpec& describe(record::Tag<StoredObjectRef>);

// Compact text, members in declared order.
std::string write_download_init_request_json(const DownloadInitRequest& request);

// Readers of a whole text: only whitespace may follow the value. Throw
// ReadError.
DownloadInitResponse read_download_init_response_json(std::string_view text);
std::vector<StoredArtifactEntry> read_stored_artifact_entries_json(std::string_view text);
ArtifactInventoryResponse read_artifact_inventory_response_json(std::string_view text);

}  // namespace velk::client
