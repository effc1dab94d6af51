#pragma once

// One artifact's upload by its plan (single put, the platform's local
// store, multipart, Azure block blob), and the platform's completion of it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/runtime/task.hpp"
#include "client/registry/artifact_body_stream.hpp"
#include "client/registry/registration_reply.hpp"
#include "client/registry/stored_artifact_records.hpp"
#include "client/registry/upload_event_relay.hpp"
#include "client/registry/upload_plan.hpp"
#include "client/registry/upload_planning.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

// A part the provider accepted, with its ETag header byte for byte.
struct CompletedPart {
  std::uint32_t part_number = 0;
  std::string e_tag;

  friend bool operator==(const CompletedPart&, const CompletedPart&) = default;
};

struct ProviderComplete {
  friend bool operator==(const ProviderComplete&, const ProviderComplete&) = default;
};
struct MultipartParts {
  std::vector<CompletedPart> parts;  // ascending part number

  friend bool operator==(const MultipartParts&, const MultipartParts&) = default;
};
struct AzureBlocks {
  std::uint32_t block_count = 0;

  friend bool operator==(const AzureBlocks&, const AzureBlocks&) = default;
};

using UploadOutcome = std::variant<ProviderComplete, MultipartParts, AzureBlocks>;

// The body of an upload's completion request: "single_put" (also for the
// local store), "multipart" with its parts, "azure_block_blob" with its
// block count.
using UploadCompletion = std::variant<ProviderComplete, MultipartParts, AzureBlocks>;

// {"protocol":...,"data":{...}}, compact.
std::string write_upload_completion_json(const UploadCompletion& completion);

// The completion reply: its "stored" member; other members are skipped.
// Throws ReadError.
StoredObjectRef read_upload_completion_reply_json(std::string_view text);

// Waits 50 ms after attempt 0, 250 ms after attempt 1, 500 ms after any
// later one.
runtime::Task<void> part_retry_delay(std::uint32_t attempt);

// What one artifact's upload is given.
struct UploadInputs {
  std::filesystem::path source_path;
  std::optional<std::uint64_t> known_size;
  std::string idempotency_key;
  std::optional<UploadProgress> progress;
  // Present exactly for a multipart plan.
  std::optional<PartUrlMinter> part_url_minter;
};

// Checks the plan, then runs its protocol. Throws TransferError; a platform
// error travels as its Velk variant.
runtime::Task<UploadOutcome> execute_upload_plan(const VelkClient& client, const UploadPlan& plan, UploadInputs inputs);

// POST /v1/cards/upload/<upload id>/complete with the completion and the
// idempotency key (a new UUIDv7 when none is given); gives the stored
// object. Throws VelkError.
runtime::Task<StoredObjectRef> complete_upload(const VelkClient& client, const std::string& upload_id,
                                               const UploadCompletion& completion,
                                               std::optional<std::string> idempotency_key);

// One artifact: its file's size, the plan run, the completion sent. With a
// callback, one started event (the path and the size), then every progress
// event through a relay stamping the path. Throws RegistryError carrying the
// TransferError of the failure.
runtime::Task<StoredObjectRef> upload_entry(const VelkClient& client, const CardUploadEntry& entry,
                                            const std::filesystem::path& source_path,
                                            const std::string& idempotency_key, const UploadEventCallback& events);

}  // namespace velk::client
