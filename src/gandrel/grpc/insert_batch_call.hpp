#pragma once

// One unary call of /velk.v1.GandrelIngestService/InsertBatch on the
// platform's gRPC channel. Only this folder includes gRPC++.

#include <grpcpp/channel.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/runtime/task.hpp"
#include "gandrel/errors/attempt_error.hpp"
#include "ingest/insert/insert_batch_messages.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::gandrel {

inline constexpr std::string_view kInsertBatchMethod = "/velk.v1.GandrelIngestService/InsertBatch";

// The request of one attempt; the payload is shared with the sealed
// message, never copied.
struct InsertBatchCall {
  std::string table;
  std::shared_ptr<const std::string> arrow_ipc;
  std::string velk_batch_id;
  std::vector<ingest::BatchSpanLink> links;
};

// Name and value, in the order sent; the values are zeroed when released.
using CallMetadata = std::vector<std::pair<std::string, net::SensitiveText>>;

// The request's bytes around its payload: head, then the payload, then
// tail are the message as protobuf writes it, so the payload is handed to
// gRPC by reference.
struct RequestFrame {
  std::string head;  // the table and the payload's key and length
  std::string tail;  // the batch id and the links
};
RequestFrame insert_batch_request_frame(const InsertBatchCall& call);

// The reply message's bytes, or the call's status, message and trailers.
// The call is bounded by `timeout`; cancelling the task cancels the call.
runtime::Task<std::variant<std::string, FailedCall>> call_insert_batch(std::shared_ptr<grpc::Channel> channel,
                                                                       const InsertBatchCall& call,
                                                                       const CallMetadata& metadata,
                                                                       std::chrono::milliseconds timeout);

}  // namespace velk::gandrel
