#include "net/grpc/grpc_completion.hpp"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <asio/experimental/awaitable_operators.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "base/runtime/runtime.hpp"
#include "base/runtime/trace_scope.hpp"
#include "echo.grpc.pb.h"
#include "support/fake_server.hpp"

namespace velk::net {
namespace {

using namespace std::chrono_literals;

struct Said {
  grpc::Status status;
  std::string text;
  bool resumed_on_the_runtime = false;
  runtime::TraceContext trace_context;
};

runtime::Task<Said> say(velk::test::Echo::Stub& stub, std::string text, std::uint32_t delay_ms) {
  grpc::ClientContext context;
  velk::test::SayRequest request;
  request.set_text(std::move(text));
  request.set_delay_ms(delay_ms);
  velk::test::SayReply reply;
  Said said;
  said.status = co_await grpc_completion(
      [&](auto done) { stub.async()->Say(&context, &request, &reply, std::move(done)); }, [&] { context.TryCancel(); });
  said.text = reply.text();
  said.resumed_on_the_runtime = runtime::Runtime::current() != nullptr;
  said.trace_context = runtime::current_trace_context();
  co_return said;
}

class GrpcCompletion : public ::testing::Test {
 protected:
  GrpcCompletion()
      : server_(testing::FakeServer::Options{.program = "grpc_echo_server.py", .plain = true}),
        stub_(velk::test::Echo::NewStub(
            grpc::CreateChannel("127.0.0.1:" + std::to_string(server_.port()), grpc::InsecureChannelCredentials()))) {}

  runtime::Runtime runtime_{2};
  testing::FakeServer server_;
  std::unique_ptr<velk::test::Echo::Stub> stub_;
};

TEST_F(GrpcCompletion, AUnaryCallResumesItsTaskOnTheRuntimeWithItsTraceContext) {
  runtime::SpanContext span;
  span.trace_id[0] = 7;
  const runtime::TraceContext context = runtime::make_trace_context(span);
  runtime::TraceScope scope(context);
  const Said said = runtime::block_on(runtime_, say(*stub_, "hello", 0));
  ASSERT_TRUE(said.status.ok()) << said.status.error_message();
  EXPECT_EQ(said.text, "echo: hello");
  EXPECT_TRUE(said.resumed_on_the_runtime);
  EXPECT_EQ(said.trace_context, context);
}

runtime::Task<std::string> say_or_give_up(velk::test::Echo::Stub& stub) {
  using namespace asio::experimental::awaitable_operators;
  auto first = co_await (say(stub, "slow", 10'000) || runtime::sleep_for(100ms));
  co_return first.index() == 0 ? "answered" : "gave up";
}

TEST_F(GrpcCompletion, CancellingTheTaskCancelsTheCall) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runtime::block_on(runtime_, say_or_give_up(*stub_)), "gave up");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Says something the server answers only after a while; `sent` is set once
// the call is under way, `answered` as its result comes, before it is handed
// to the waiting task.
runtime::Task<void> say_slowly(velk::test::Echo::Stub& stub, std::promise<void>& sent, std::atomic<bool>& answered) {
  grpc::ClientContext context;
  velk::test::SayRequest request;
  request.set_text("late");
  request.set_delay_ms(300);
  velk::test::SayReply reply;
  co_await grpc_completion(
      [&](auto done) {
        stub.async()->Say(&context, &request, &reply, [&answered, done](grpc::Status status) mutable {
          answered = true;
          done(std::move(status));
        });
        sent.set_value();
      },
      [&] { context.TryCancel(); });
}

// The task's context is not freed under a call still in flight: the
// runtime's end waits for the call's result to be handed back, and the
// task, never resumed, ends with the runtime.
TEST_F(GrpcCompletion, ARuntimeEndsAfterItsTasksCallHandsBackItsResult) {
  std::promise<void> sent;
  std::atomic<bool> answered{false};
  auto runtime = std::make_unique<runtime::Runtime>(1);
  runtime::spawn(*runtime, say_slowly(*stub_, sent, answered)).detach();
  sent.get_future().wait();
  runtime.reset();
  EXPECT_TRUE(answered.load());
}

}  // namespace
}  // namespace velk::net
