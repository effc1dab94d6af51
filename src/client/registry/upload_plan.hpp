#pragma once

// How the registry asks for one artifact to be uploaded: the protocol it
// chose ("protocol") and that protocol's parameters ("data"), read from a
// registration reply. The client never writes a plan.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/record.hpp"

namespace velk::client {

// A header an upload request must carry, as the server gave it. Only
// `name` and `value` are allowed, both required.
struct HeaderPair {
  std::string name;
  std::string value;

  friend bool operator==(const HeaderPair&, const HeaderPair&) = default;
};

// The whole artifact in one PUT to `put_url`.
struct SinglePutPlan {
  std::string put_url;
  std::uint32_t ttl_secs = 0;
  std::vector<HeaderPair> required_headers;

  friend bool operator==(const SinglePutPlan&, const SinglePutPlan&) = default;
};

// The same, to a platform whose artifact store is its local file system.
struct LocalFsPlan {
  std::string put_url;
  std::uint32_t ttl_secs = 0;

  friend bool operator==(const LocalFsPlan&, const LocalFsPlan&) = default;
};

// Parts of `part_size_bytes`, each sent to a URL asked for when needed.
struct MultipartPlan {
  std::uint32_t part_count = 0;
  std::uint64_t part_size_bytes = 0;
  std::uint32_t part_url_ttl_secs = 0;
  std::vector<HeaderPair> required_headers;

  friend bool operator==(const MultipartPlan&, const MultipartPlan&) = default;
};

// Blocks put on an Azure blob through its shared-access-signature URL.
struct AzureBlockBlobPlan {
  std::string sas_url;
  std::uint64_t block_size_bytes = 0;
  std::uint32_t block_count_planned = 0;

  friend bool operator==(const AzureBlockBlobPlan&, const AzureBlockBlobPlan&) = default;
};

// Tagged "single_put", "local_fs", "multipart", "azure_block_blob". The
// tag is a name, or an object whose single member names it and holds null;
// members of the plan object other than the tag and the data are dropped,
// and so are undeclared members of the data. The data is an object only.
struct UploadPlan : std::variant<SinglePutPlan, LocalFsPlan, MultipartPlan, AzureBlockBlobPlan> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<HeaderPair>);
const record::RecordSpec& describe(record::Tag<SinglePutPlan>);
const record::RecordSpec& describe(record::Tag<LocalFsPlan>);
const record::RecordSpec& describe(record::Tag<MultipartPlan>);
const record::RecordSpec& describe(record::Tag<AzureBlockBlobPlan>);
const record::UnionSpec& describe(record::Tag<UploadPlan>);

// An upload id member: "vku_" and a UUIDv7 in any of its text forms, kept
// exactly as received; fails where its string ends with "upload id must
// start with vku_" or "upload id body must be a valid UUIDv7".
struct UploadIdCodec {
  static std::string read(record::Source& source);
  static void write(record::Sink& sink, const std::string& upload_id) { sink.string(upload_id); }
};

// Readers of a whole text: only whitespace may follow the value. Throw
// ReadError.
UploadPlan read_upload_plan_json(std::string_view text);
std::vector<HeaderPair> read_header_pairs_json(std::string_view text);

}  // namespace velk::client
