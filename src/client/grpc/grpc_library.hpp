#pragma once

// What the platform's gRPC side asks of gRPC++ and protobuf, as one
// interface: a channel built and connected, one unary call, and the
// ErrorInfo of a failed call's rich status. Its implementation (library/) is
// the only code that calls into those libraries. The Python module reaches
// it in a shared library of its own, opened on the first call (loading/), so
// that importing the module maps neither gRPC nor protobuf; the tests and
// the probes link it in.
//
// Only standard types and gRPC++'s header-only ones (grpc::Status, and
// grpc::Channel held by pointer) cross it: the library holds none of velk's
// own code, its runtime or its process-wide state.

#include <grpcpp/support/status.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grpc {
class Channel;
}  // namespace grpc

namespace velk::client {

// Where a channel connects and how.
struct GrpcChannelSettings {
  // As gRPC++ takes it: "host:port", or "unix:/path".
  std::string target;
  bool tls = false;
  // PEM authorities that verify TLS; the system's trust store when empty.
  std::string root_certificates;
  // HTTP/2 keep-alive pings (also while idle) every keepalive_time_ms,
  // each answered within keepalive_timeout_ms; none when 0.
  int keepalive_time_ms = 0;
  int keepalive_timeout_ms = 0;
};

// How one connection attempt failed.
enum class GrpcAttemptFailure : std::uint8_t { Failed, TimedOut };

// One unary call: the request message is head, then payload, then tail, the
// payload handed to gRPC by reference.
struct GrpcUnaryRequest {
  std::string method;
  std::string head;
  std::shared_ptr<const std::string> payload;
  std::string tail;
  // Name and value, in the order sent; read before start_unary_call returns.
  std::vector<std::pair<std::string_view, std::string_view>> metadata;
  std::chrono::milliseconds timeout{0};
  // The trailer whose value the reply keeps.
  std::string trailer;
};

struct GrpcUnaryReply {
  // The reply message's bytes (empty when the call failed).
  std::string message;
  // The named trailer's value when the call failed, a binary one already
  // decoded by gRPC++; absent when the call carried none.
  std::optional<std::string> trailer;
};

// A call in flight.
class GrpcUnaryCall {
 public:
  virtual ~GrpcUnaryCall() = default;
  // ClientContext::TryCancel: the call ends with its CANCELLED status.
  virtual void cancel() = 0;
};

// The parts of a google.rpc.ErrorInfo the client reads.
struct GrpcErrorInfo {
  std::string reason;
  // In protobuf's order of the map.
  std::vector<std::pair<std::string, std::string>> metadata;
};

class GrpcLibrary {
 public:
  // A new channel, not yet connected, that shares no subchannel with another
  // channel of the process; null when the TLS credentials cannot be built.
  virtual std::shared_ptr<grpc::Channel> create_channel(const GrpcChannelSettings& settings) const = 0;
  // Connects the channel within `limit`, blocking the calling thread, or says
  // why not.
  virtual std::optional<GrpcAttemptFailure> connect_once(grpc::Channel& channel,
                                                         std::chrono::milliseconds limit) const = 0;
  // Starts the call, bounded by the request's time-out. `reply` is written,
  // then `done` called with the call's status, on a thread of gRPC's own.
  // The caller keeps the call it is given until `done` has been called and
  // lets go of it on a thread of its own: the call is destroyed there.
  virtual std::shared_ptr<GrpcUnaryCall> start_unary_call(std::shared_ptr<grpc::Channel> channel,
                                                          const GrpcUnaryRequest& request, GrpcUnaryReply& reply,
                                                          std::function<void(grpc::Status)> done) const = 0;
  // The first detail of a google.rpc.Status whose type URL is `type_url` and
  // whose value decodes as an ErrorInfo; one that does not decode is passed
  // over. Nothing when the bytes are no Status (also when they nest deeper
  // than 100 levels or exceed what protobuf reads) or hold no such detail.
  virtual std::optional<GrpcErrorInfo> first_error_info(std::string_view status_details,
                                                        std::string_view type_url) const = 0;

 protected:
  ~GrpcLibrary() = default;
};

// The implementation, linked in or opened on the first call (safe from any
// thread). In the Python module it is the library file beside the module's
// own file; a failure to open it throws ClientError Transport "grpc" "the
// gRPC library <file name> could not be loaded: <reason>", and a later call
// tries again.
const GrpcLibrary& grpc_library();

}  // namespace velk::client
