#pragma once

// How an upload plan becomes requests: the plans refused before a byte is
// read, the Azure block ids and URLs, the part URLs asked of the platform
// and the headers of each storage request.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/record/record.hpp"
#include "base/runtime/task.hpp"
#include "client/registry/upload_plan.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

// The URL of one multipart part, as the platform minted it; no other
// member is accepted.
struct PartUrlResponse {
  std::string url;
  std::uint32_t ttl_secs = 0;
};

const record::RecordSpec& describe(record::Tag<PartUrlResponse>);

// POST /v1/cards/upload/<upload id>/part-url?part_number=<n> through the
// platform request path, with no body and no idempotency key (so never
// resent after a server or connection failure). Throws VelkError.
runtime::Task<PartUrlResponse> request_part_url(const VelkClient& client, const std::string& upload_id,
                                                std::uint32_t part_number);

// Mints the URL of one part of one upload; each call makes one request.
using PartUrlMinter = std::function<runtime::Task<PartUrlResponse>(std::uint32_t part_number)>;

// A minter holding a copy of the client and the upload id.
PartUrlMinter make_part_url_minter(VelkClient client, std::string upload_id);

// Throws TransferError PlanInvalid "multipart part count and size must be
// positive" or "Azure block count and size must be positive"; single-put and
// local plans pass.
void check_upload_plan(const UploadPlan& plan);

// The plan's variant name: SinglePut, LocalFs, Multipart, AzureBlockBlob.
std::string_view upload_plan_variant_name(const UploadPlan& plan);

// The multipart executor's own check: the part size fits a signed 64-bit
// integer, else PlanInvalid "multipart part size".
void check_multipart_plan(const MultipartPlan& plan);

// The Azure executor's own checks, in order: "Azure block size", "Azure
// upload requires a known source size", "Azure block count overflow"
// (PlanInvalid), then the planned block count against
// ceil(size / block size) (SizeMismatch of block counts). Returns the size.
std::uint64_t check_azure_plan(const AzureBlockBlobPlan& plan, std::optional<std::uint64_t> known_size);

// The decimal index, zero-padded to six digits, in standard padded base64.
std::string azure_block_id(std::uint32_t index);

// `sas_url` followed by "&comp=block&blockid=" and the block id, unparsed
// and unescaped.
std::string azure_block_url(std::string_view sas_url, std::uint32_t index);

// What the multipart size checks expect: the known size, else part count
// times part size.
std::uint64_t multipart_expected_total(const MultipartPlan& plan, std::optional<std::uint64_t> known_size);

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The plan's required headers in their order, then Idempotency-Key, then
// Content-Length when the size is known.
HeaderList single_put_headers(const SinglePutPlan& plan, std::string_view idempotency_key,
                              std::optional<std::uint64_t> known_size);
// The plan's required headers in their order, then Idempotency-Key.
HeaderList multipart_part_headers(const MultipartPlan& plan, std::string_view idempotency_key);
// Idempotency-Key alone.
HeaderList azure_block_headers(std::string_view idempotency_key);

// Whether every name is an HTTP token (RFC 9110) and every value holds only
// tabs and visible or obs-text bytes.
bool valid_http_headers(const HeaderList& headers);

}  // namespace velk::client
