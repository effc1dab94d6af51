#include "ingest/producer/send_attempt.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <utility>
#include <variant>

namespace velk::ingest {
namespace {

// The sink's outcome, kept whole where the first of two waits is chosen.
struct Exchanged {
  SendOutcome outcome;
};

runtime::Task<Exchanged> exchange(std::shared_ptr<InsertBatchSink> sink, const SealedMessage& message) {
  try {
    auto sending = sink->send(message);
    SendOutcome outcome = co_await std::move(sending);
    co_return Exchanged{std::move(outcome)};
  } catch (const QueueError& failure) {
    co_return Exchanged{send_outcome::Retryable{failure}};
  } catch (const spec::CatalogueFailure& failure) {
    co_return Exchanged{send_outcome::Retryable{QueueError::sink(failure.to_velk_error())}};
  }
}

}  // namespace

runtime::Task<FinishedSend> send_with_timeout(MessageInFlight attempt, std::shared_ptr<InsertBatchSink> sink,
                                              std::chrono::milliseconds timeout) {
  using namespace asio::experimental::awaitable_operators;
  auto sending = exchange(std::move(sink), attempt.message);
  auto timer = runtime::sleep_for(timeout);
  std::variant<Exchanged, std::monostate> first = co_await (std::move(sending) || std::move(timer));
  if (auto* exchanged = std::get_if<Exchanged>(&first)) {
    co_return FinishedSend{std::move(attempt), std::move(exchanged->outcome)};
  }
  co_return FinishedSend{std::move(attempt), send_outcome::TimedOut{}};
}

}  // namespace velk::ingest
