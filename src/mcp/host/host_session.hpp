#pragma once

// The server side of an MCP session over standard input and output: the
// handshake (the initialize exchange, or a first request carrying its own
// protocol metadata), the protocol checks of each request, the method table
// with its default answers, and one task per request. All of it runs on the
// executor of the task that serves it.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <asio/cancellation_signal.hpp>

#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "mcp/host/server_handler.hpp"
#include "mcp/host/stdio_lines.hpp"
#include "spec/error/catalogue_failure.hpp"

namespace velk::mcp {

// The host's handshake failed; the text is the cause.
class HostHandshakeFailure : public spec::CatalogueFailure {
 public:
  explicit HostHandshakeFailure(std::string cause) : spec::CatalogueFailure(std::move(cause)) {}
  spec::VelkError to_velk_error() const override;
};

class HostSession {
 public:
  HostSession(ServerHandler& handler, const asio::any_io_executor& executor, int input_fd, int output_fd);

  // Waits for the session to open. Throws HostHandshakeFailure: "connection
  // closed: initialize request" when the input ends first; "expect
  // initialized request, but received: <request>" after answering a request
  // that lacks the protocol metadata with -32602.
  runtime::Task<void> open();

  // Serves requests until the input ends; then cancels the requests still
  // running and waits for them.
  runtime::Task<void> serve();

 private:
  runtime::Task<void> handle_line(const std::string& line);
  void start_request(Json request);
  void cancel_request(const Json& params);
  runtime::Task<void> answer_and_write(Json request);
  runtime::Task<std::optional<Json>> answer(const Json& request);
  runtime::Task<Json> answer_tool_call(const Json& id, const Json& params, const std::string& version,
                                       const Json& capabilities, const std::string& key);
  Json initialize_result(const Json& params);
  void write(const Json& message);

  ServerHandler& handler_;
  asio::any_io_executor executor_;
  LineReader reader_;
  int output_fd_;
  std::string negotiated_version_;
  Json host_capabilities_ = Json::object();
  std::map<std::string, std::shared_ptr<asio::cancellation_signal>> in_flight_;
  std::size_t running_ = 0;
};

}  // namespace velk::mcp
