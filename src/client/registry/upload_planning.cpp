#include "client/registry/upload_planning.hpp"

#include <limits>

#include "base/text/base64.hpp"
#include "client/platform_call/json_call.hpp"
#include "client/registry/registry_error.hpp"

namespace velk::client {
namespace {

constexpr std::uint64_t kMaxSigned64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

[[noreturn]] void plan_invalid(std::string reason) {
  throw TransferError(TransferError::PlanInvalid{std::move(reason)});
}

bool is_token_byte(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_value_byte(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7F); }

}  // namespace

const record::RecordSpec& describe(record::Tag<PartUrlResponse>) {
  using namespace record;
  static const RecordSpec spec("PartUrlResponse", Unknown::Refuse,
                               {
                                   required<&PartUrlResponse::url>("url"),
                                   required<&PartUrlResponse::ttl_secs>("ttl_secs"),
                               });
  return spec;
}

runtime::Task<PartUrlResponse> request_part_url(const VelkClient& client, const std::string& upload_id,
                                                std::uint32_t part_number) {
  const std::string path = "/v1/cards/upload/" + upload_id + "/part-url?part_number=" + std::to_string(part_number);
  co_return co_await send_json_request<PartUrlResponse>("POST", client, path);
}

PartUrlMinter make_part_url_minter(VelkClient client, std::string upload_id) {
  return [client = std::move(client), upload_id = std::move(upload_id)](std::uint32_t part_number) {
    return request_part_url(client, upload_id, part_number);
  };
}

void check_upload_plan(const UploadPlan& plan) {
  if (const auto* multipart = std::get_if<MultipartPlan>(&plan)) {
    if (multipart->part_count == 0 || multipart->part_size_bytes == 0) {
      plan_invalid("multipart part count and size must be positive");
    }
  }
  if (const auto* azure = std::get_if<AzureBlockBlobPlan>(&plan)) {
    if (azure->block_size_bytes == 0 || azure->block_count_planned == 0) {
      plan_invalid("Azure block count and size must be positive");
    }
  }
}

std::string_view upload_plan_variant_name(const UploadPlan& plan) {
  static constexpr std::string_view kNames[] = {"SinglePut", "LocalFs", "Multipart", "AzureBlockBlob"};
  return kNames[plan.index()];
}

void check_multipart_plan(const MultipartPlan& plan) {
  if (plan.part_size_bytes > kMaxSigned64) plan_invalid("multipart part size");
}

std::uint64_t check_azure_plan(const AzureBlockBlobPlan& plan, std::optional<std::uint64_t> known_size) {
  if (plan.block_size_bytes > kMaxSigned64) plan_invalid("Azure block size");
  if (!known_size) plan_invalid("Azure upload requires a known source size");
  const std::uint64_t size = *known_size;
  if (size > std::numeric_limits<std::uint64_t>::max() - (plan.block_size_bytes - 1)) {
    plan_invalid("Azure block count overflow");
  }
  const std::uint64_t blocks = (size + plan.block_size_bytes - 1) / plan.block_size_bytes;
  if (blocks != plan.block_count_planned) {
    throw TransferError(TransferError::SizeMismatch{plan.block_count_planned, blocks});
  }
  return size;
}

std::string azure_block_id(std::uint32_t index) {
  std::string digits = std::to_string(index);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return text::base64_encode(digits);
}

std::string azure_block_url(std::string_view sas_url, std::uint32_t index) {
  return std::string(sas_url) + "&comp=block&blockid=" + azure_block_id(index);
}

std::uint64_t multipart_expected_total(const MultipartPlan& plan, std::optional<std::uint64_t> known_size) {
  return known_size.value_or(static_cast<std::uint64_t>(plan.part_count) * plan.part_size_bytes);
}

HeaderList single_put_headers(const SinglePutPlan& plan, std::string_view idempotency_key,
                              std::optional<std::uint64_t> known_size) {
  HeaderList headers;
  for (const HeaderPair& pair : plan.required_headers) headers.emplace_back(pair.name, pair.value);
  headers.emplace_back("Idempotency-Key", std::string(idempotency_key));
  if (known_size) headers.emplace_back("Content-Length", std::to_string(*known_size));
  return headers;
}

HeaderList multipart_part_headers(const MultipartPlan& plan, std::string_view idempotency_key) {
  HeaderList headers;
  for (const HeaderPair& pair : plan.required_headers) headers.emplace_back(pair.name, pair.value);
  headers.emplace_back("Idempotency-Key", std::string(idempotency_key));
  return headers;
}

HeaderList azure_block_headers(std::string_view idempotency_key) {
  return {{"Idempotency-Key", std::string(idempotency_key)}};
}

bool valid_http_headers(const HeaderList& headers) {
  for (const auto& [name, value] : headers) {
    if (name.empty()) return false;
    for (const char c : name) {
      if (!is_token_byte(static_cast<unsigned char>(c))) return false;
    }
    for (const char c : value) {
      if (!is_value_byte(static_cast<unsigned char>(c))) return false;
    }
  }
  return true;
}

}  // namespace velk::client
