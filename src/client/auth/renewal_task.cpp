#include "client/auth/renewal_task.hpp"

#include <utility>

#include "base/runtime/blocking_call.hpp"
#include "base/runtime/blocking_pool.hpp"
#include "client/error/client_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

spec::VelkError renewal_join_fault(std::string_view cause) {
  return spec::VelkError(spec::VelkErrorKind::Internal, "renewable mint task joins: " + std::string(cause),
                         Json::object());
}

}  // namespace

std::shared_ptr<RenewalTask> RenewalTask::start(std::shared_ptr<const SavedLoginSource> source, OAuthClient oauth) {
  auto promise = std::make_shared<std::promise<RenewedToken>>();
  auto task = std::shared_ptr<RenewalTask>(new RenewalTask(promise->get_future().share()));
  runtime::shared_blocking_pool().submit([promise, source = std::move(source), oauth = std::move(oauth)] {
    try {
      promise->set_value(source->fresh_access_token(oauth));
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return task;
}

runtime::Task<RenewalTask::Outcome> RenewalTask::outcome() const {
  // Named, not a temporary of the co_await expression, which GCC 12 may
  // destroy twice.
  auto wait_for_end = [result = result_] {
    runtime::NestedWaitScope waiting;
    result.wait();
  };
  co_await runtime::blocking_call(std::move(wait_for_end));
  Outcome outcome;
  try {
    outcome.renewed = result_.get();
  } catch (const ClientError&) {
    outcome.failure = std::current_exception();
  } catch (const std::exception& cause) {
    outcome.failure = std::make_exception_ptr(renewal_join_fault(cause.what()));
  } catch (...) {
    outcome.failure = std::make_exception_ptr(renewal_join_fault("unknown failure"));
  }
  co_return outcome;
}

}  // namespace velk::client
