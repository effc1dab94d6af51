#include "client/registry/upload_executors.hpp"

#include <chrono>
#include <system_error>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/json/json_writer.hpp"
#include "base/runtime/blocking_call.hpp"
#include "client/platform_call/json_call.hpp"
#include "client/platform_call/platform_headers.hpp"
#include "client/platform_call/platform_request.hpp"
#include "client/registry/registry_error.hpp"
#include "client/request_parts.hpp"
#include "net/retry_policy.hpp"

namespace velk::client {
namespace {

// 403 and 5xx: a part URL that expired, or the store failing for a moment.
bool retried_part_status(int status) noexcept { return status == 403 || (status >= 500 && status <= 599); }

// Three tries of a part, each to a newly minted URL, 50 ms then 250 ms
// apart; a later wait would be 500 ms.
constexpr net::RetryPolicy kPartRetryPolicy{.max_attempts = 3,
                                            .base_delay = std::chrono::milliseconds(50),
                                            .max_delay = std::chrono::milliseconds(500),
                                            .jitter = false,
                                            .growth = 5,
                                            .retried_status = retried_part_status};

struct UploadCompleteResponse {
  StoredObjectRef stored;
};

const record::RecordSpec& describe(record::Tag<UploadCompleteResponse>) {
  using namespace record;
  static const RecordSpec spec("UploadCompleteResponse", Unknown::Ignore,
                               {required<&UploadCompleteResponse::stored>("stored")});
  return spec;
}

[[noreturn]] void transport_failed() { throw TransferError(TransferError::Transport{"upload"}); }

[[noreturn]] void size_mismatch(std::uint64_t expected, std::uint64_t actual) {
  throw TransferError(TransferError::SizeMismatch{expected, actual});
}

bool succeeded(const net::HttpResponse& response) { return response.status >= 200 && response.status <= 299; }

// The plan of the executor's own protocol, else PlanMismatch.
template <class Plan>
const Plan& own_plan(const UploadPlan& plan, std::string_view own_name) {
  const auto* own = std::get_if<Plan>(&plan);
  if (own == nullptr) {
    throw TransferError(
        TransferError::PlanMismatch{std::string(own_name), std::string(upload_plan_variant_name(plan))});
  }
  return *own;
}

// The body stream of a streamed upload, counted when progress is wanted.
net::PulledBody streamed_body(UploadSource source, const UploadInputs& inputs, std::optional<std::uint64_t> length) {
  std::unique_ptr<ChunkStream> stream = source_body_stream(std::move(source));
  if (inputs.progress) stream = progress_counting_stream(std::move(stream), inputs.known_size, *inputs.progress);
  return pulled_request_body(std::move(stream), length);
}

// One storage request; none when the exchange failed (the failure's own
// text is dropped) or a header is not valid HTTP.
runtime::Task<std::optional<net::HttpResponse>> storage_put(const VelkClient& client, std::string url,
                                                            HeaderList headers, ExternalBody body) {
  if (!valid_http_headers(headers)) co_return std::nullopt;
  try {
    net::HttpResponse response =
        co_await send_external_request(client.http(), "PUT", url, std::move(headers), std::move(body));
    co_return response;
  } catch (const spec::VelkError&) {
    co_return std::nullopt;
  }
}

runtime::Task<UploadOutcome> single_put(const VelkClient& client, const UploadPlan& any_plan, UploadSource source,
                                        const UploadInputs& inputs) {
  const SinglePutPlan& plan = own_plan<SinglePutPlan>(any_plan, "SinglePut");
  HeaderList headers = single_put_headers(plan, inputs.idempotency_key, inputs.known_size);
  ExternalBody body = streamed_body(std::move(source), inputs, inputs.known_size);
  std::string url = plan.put_url;
  std::optional<net::HttpResponse> response =
      co_await storage_put(client, std::move(url), std::move(headers), std::move(body));
  if (!response) transport_failed();
  if (!succeeded(*response)) throw TransferError(storage_error_from_response(*response));
  co_return ProviderComplete{};
}

runtime::Task<UploadOutcome> local_fs(const VelkClient& client, const UploadPlan& any_plan, UploadSource source,
                                      const UploadInputs& inputs) {
  const LocalFsPlan& plan = own_plan<LocalFsPlan>(any_plan, "LocalFs");
  std::string url = resolve_request_url(client, plan.put_url);
  const net::SensitiveText token = co_await client_access_token(client);
  net::HttpRequest request =
      apply_platform_headers("PUT", std::move(url), token.view(), request_id_or_new(std::nullopt));
  request.timeout = client.timeout();
  request.body = streamed_body(std::move(source), inputs, std::nullopt);
  net::HttpResponse response;
  try {
    response = co_await client.http().send(std::move(request));
  } catch (const net::HttpError& failure) {
    throw transport_error(failure);
  }
  if (!succeeded(response)) throw refusal_error(response.body);
  co_return ProviderComplete{};
}

// The ETag of an accepted part: present, and only tabs and visible bytes.
std::optional<std::string> usable_etag(const net::HttpResponse& response) {
  const std::optional<std::string_view> value = response.header("etag");
  if (!value) return std::nullopt;
  for (const char c : *value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return std::nullopt;
  }
  return std::string(*value);
}

runtime::Task<UploadOutcome> multipart(const VelkClient& client, const UploadPlan& any_plan, UploadSource source,
                                       const UploadInputs& inputs) {
  const MultipartPlan& plan = own_plan<MultipartPlan>(any_plan, "Multipart");
  check_multipart_plan(plan);
  const std::uint64_t expected_total = multipart_expected_total(plan, inputs.known_size);
  MultipartParts done;
  done.parts.reserve(plan.part_count);
  std::uint64_t sent = 0;
  for (std::uint32_t number = 1; number <= plan.part_count; ++number) {
    const std::optional<Chunk> part = co_await read_part(source, plan.part_size_bytes);
    if (!part) size_mismatch(expected_total, sent);
    for (std::uint32_t attempt = 0;; ++attempt) {
      if (!inputs.part_url_minter) throw TransferError(TransferError::MissingHook{"part_url_minter"});
      const PartUrlResponse minted = co_await (*inputs.part_url_minter)(number);
      HeaderList headers = multipart_part_headers(plan, inputs.idempotency_key);
      ExternalBody body = std::string(part->bytes());
      std::string url = minted.url;
      std::optional<net::HttpResponse> response =
          co_await storage_put(client, std::move(url), std::move(headers), std::move(body));
      const bool last_attempt = !kPartRetryPolicy.allows_retry(attempt);
      if (!response) {
        if (last_attempt) transport_failed();
        co_await part_retry_delay(attempt);
        continue;
      }
      if (succeeded(*response)) {
        std::optional<std::string> e_tag = usable_etag(*response);
        if (!e_tag) throw TransferError(TransferError::MissingETag{number});
        done.parts.push_back(CompletedPart{number, std::move(*e_tag)});
        sent += part->size();
        if (inputs.progress) (*inputs.progress)(sent, inputs.known_size);
        break;
      }
      if (!kPartRetryPolicy.retries_status(response->status) || last_attempt) {
        throw TransferError(storage_error_from_response(*response));
      }
      co_await part_retry_delay(attempt);
    }
  }
  const std::optional<Chunk> beyond = co_await read_part(source, 1);
  if (beyond) size_mismatch(expected_total, sent + 1);
  if (inputs.known_size && sent != *inputs.known_size) size_mismatch(*inputs.known_size, sent);
  co_return done;
}

runtime::Task<UploadOutcome> azure_block_blob(const VelkClient& client, const UploadPlan& any_plan, UploadSource source,
                                              const UploadInputs& inputs) {
  const AzureBlockBlobPlan& plan = own_plan<AzureBlockBlobPlan>(any_plan, "AzureBlockBlob");
  const std::uint64_t size = check_azure_plan(plan, inputs.known_size);
  std::uint64_t sent = 0;
  std::uint32_t index = 0;
  while (true) {
    const std::optional<Chunk> block = co_await read_part(source, plan.block_size_bytes);
    if (!block) break;
    if (sent + block->size() > size) size_mismatch(size, sent + block->size());
    std::string url = azure_block_url(plan.sas_url, index);
    HeaderList headers = azure_block_headers(inputs.idempotency_key);
    ExternalBody body = std::string(block->bytes());
    std::optional<net::HttpResponse> response =
        co_await storage_put(client, std::move(url), std::move(headers), std::move(body));
    if (!response) transport_failed();
    if (!succeeded(*response)) throw TransferError(storage_error_from_response(*response));
    sent += block->size();
    ++index;
    if (inputs.progress) (*inputs.progress)(sent, inputs.known_size);
  }
  if (sent != size) size_mismatch(size, sent);
  co_return AzureBlocks{index};
}

runtime::Task<UploadOutcome> run_protocol(const VelkClient& client, const UploadPlan& plan, UploadSource source,
                                          const UploadInputs& inputs) {
  switch (plan.index()) {
    case 0: return single_put(client, plan, std::move(source), inputs);
    case 1: return local_fs(client, plan, std::move(source), inputs);
    case 2: return multipart(client, plan, std::move(source), inputs);
    default: return azure_block_blob(client, plan, std::move(source), inputs);
  }
}

// The file's length, read on a blocking worker; TransferError Io when its
// metadata cannot be read.
runtime::Task<std::uint64_t> artifact_file_size(const std::filesystem::path& path) {
  auto measure = [path]() -> std::uint64_t {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw TransferError(TransferError::Io{error.message()});
    return size;
  };
  co_return co_await runtime::blocking_call(std::move(measure));
}

// The completion of an outcome; a provider-complete outcome completes only
// single-put and local plans.
UploadCompletion completion_of(const UploadOutcome& outcome, const UploadPlan& plan) {
  const bool streamed = std::holds_alternative<SinglePutPlan>(plan) || std::holds_alternative<LocalFsPlan>(plan);
  if (std::holds_alternative<ProviderComplete>(outcome) && !streamed) {
    throw TransferError(TransferError::PlanMismatch{"server-completable upload outcome",
                                                    "provider upload reported complete without completion details"});
  }
  return outcome;
}

}  // namespace

std::string write_upload_completion_json(const UploadCompletion& completion) {
  Json body = Json::object();
  Json data = Json::object();
  if (const auto* multipart = std::get_if<MultipartParts>(&completion)) {
    body["protocol"] = "multipart";
    Json parts = Json::array();
    for (const CompletedPart& part : multipart->parts) {
      Json entry = Json::object();
      entry["part_number"] = part.part_number;
      entry["e_tag"] = part.e_tag;
      parts.push_back(std::move(entry));
    }
    data["parts"] = std::move(parts);
  } else if (const auto* azure = std::get_if<AzureBlocks>(&completion)) {
    body["protocol"] = "azure_block_blob";
    data["block_count"] = azure->block_count;
  } else {
    body["protocol"] = "single_put";
  }
  body["data"] = std::move(data);
  return json::compact_json_text(body);
}

StoredObjectRef read_upload_completion_reply_json(std::string_view text) {
  return record::read_from_text<UploadCompleteResponse>(text).stored;
}

runtime::Task<void> part_retry_delay(std::uint32_t attempt) {
  const std::uint32_t retry = net::attempts_with_retries(attempt);
  co_await runtime::sleep_for(net::backoff_delay(kPartRetryPolicy, retry));
}

runtime::Task<UploadOutcome> execute_upload_plan(const VelkClient& client, const UploadPlan& plan,
                                                 UploadInputs inputs) {
  check_upload_plan(plan);
  UploadSource source = UploadSource::from_file(inputs.source_path);
  try {
    co_return co_await run_protocol(client, plan, std::move(source), inputs);
  } catch (const spec::VelkError& failure) {
    throw TransferError(failure);
  }
}

runtime::Task<StoredObjectRef> complete_upload(const VelkClient& client, const std::string& upload_id,
                                               const UploadCompletion& completion,
                                               std::optional<std::string> idempotency_key) {
  PlatformRequest request = json_call_request("POST", client, "/v1/cards/upload/" + upload_id + "/complete",
                                              write_upload_completion_json(completion));
  request.idempotency_key = idempotency_key ? std::move(*idempotency_key) : request_id_or_new(std::nullopt);
  const net::HttpResponse response = co_await execute_platform_request(client, std::move(request));
  try {
    co_return read_upload_completion_reply_json(json_reply_text(response.body));
  } catch (const ReadError& failure) {
    throw reply_decode_error(failure);
  }
}

runtime::Task<StoredObjectRef> upload_entry(const VelkClient& client, const CardUploadEntry& entry,
                                            const std::filesystem::path& source_path,
                                            const std::string& idempotency_key, const UploadEventCallback& events) {
  try {
    const std::uint64_t size = co_await artifact_file_size(source_path);
    UploadInputs inputs{source_path, size, idempotency_key, std::nullopt, std::nullopt};
    if (events) {
      (*events)(UploadEvent{.relative_path = entry.relative_path, .started = true, .sent = 0, .size = size});
      inputs.progress = [relay = upload_event_relay(entry.relative_path, events)](std::uint64_t sent,
                                                                                  std::optional<std::uint64_t> known) {
        relay(UploadEvent{.relative_path = {}, .started = false, .sent = sent, .size = known});
      };
    }
    if (std::holds_alternative<MultipartPlan>(entry.plan)) {
      inputs.part_url_minter = make_part_url_minter(client, entry.upload_id);
    }
    const UploadOutcome outcome = co_await execute_upload_plan(client, entry.plan, std::move(inputs));
    const UploadCompletion completion = completion_of(outcome, entry.plan);
    std::optional<std::string> key = idempotency_key;
    try {
      co_return co_await complete_upload(client, entry.upload_id, completion, std::move(key));
    } catch (const spec::VelkError& failure) {
      throw TransferError(failure);
    }
  } catch (const TransferError& failure) {
    throw RegistryError(failure);
  }
}

}  // namespace velk::client
