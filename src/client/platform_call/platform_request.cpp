#include "client/platform_call/platform_request.hpp"

#include <openssl/crypto.h>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "client/error/client_error.hpp"
#include "client/error/problem_reply.hpp"
#include "client/platform_call/platform_headers.hpp"
#include "client/request_parts.hpp"
#include "net/http/http_error.hpp"

namespace velk::client {
namespace {

// One attempt's request, the token of the attempt in its first header.
net::HttpRequest platform_attempt(const VelkClient& client, const PlatformRequest& request,
                                  const net::SensitiveText& token) {
  net::HttpRequest attempt = apply_platform_headers(request.method, request.url, token.view(), request.request_id);
  attempt.timeout = request.timeout.value_or(client.timeout());
  attempt.max_response_bytes = kMaxPlatformReplyBytes;
  if (request.idempotency_key) attempt.headers.emplace_back("Idempotency-Key", *request.idempotency_key);
  for (const auto& [name, value] : request.extra_headers) attempt.headers.emplace_back(name, value);
  if (request.body) {
    attempt.headers.emplace_back("content-type", "application/json");
    attempt.body = *request.body;
  }
  return attempt;
}

// The body may hold secrets (an issuer's client secret): zeroed on every
// way out of the call.
class BodyWipe {
 public:
  explicit BodyWipe(std::optional<std::string>& body) : body_(body) {}
  ~BodyWipe() {
    if (body_) OPENSSL_cleanse(body_->data(), body_->size());
  }
  BodyWipe(const BodyWipe&) = delete;
  BodyWipe& operator=(const BodyWipe&) = delete;

 private:
  std::optional<std::string>& body_;
};

enum class Next { Retry, Refresh, Done };

}  // namespace

spec::VelkError refusal_error(const std::string& body) {
  try {
    return velk_error_from_problem_json(json::parse_json_text(body));
  } catch (const ReadError&) {
    return velk_error_from_problem_json(Json::object());
  }
}

bool is_idempotent_method(std::string_view method) noexcept {
  return method == "GET" || method == "PUT" || method == "DELETE" || method == "HEAD" || method == "OPTIONS" ||
         method == "TRACE";
}

runtime::Task<net::HttpResponse> execute_platform_request(const VelkClient& client, PlatformRequest request) {
  const BodyWipe wipe(request.body);
  const bool retryable = is_idempotent_method(request.method) || request.idempotency_key.has_value();
  std::uint32_t retries = 0;
  bool refreshed = false;
  while (true) {
    Next next = Next::Done;
    net::HttpResponse response;
    // A reply whose head arrived and whose body could not be read: its
    // status decides as any reply's does, with no body to read.
    std::optional<net::HttpError> unread_body;
    {
      const net::SensitiveText token = co_await client_access_token(client);
      net::HttpRequest attempt = platform_attempt(client, request, token);
      attempt.may_resend = retryable;
      try {
        response = co_await client.http().send(std::move(attempt));
      } catch (const net::HttpError& failure) {
        const bool retries_left = kPlatformRetryPolicy.allows_retry(retries);
        if (failure.status() != 0) {
          response.status = failure.status();
          unread_body = failure;
        } else if (failure.kind() == net::HttpErrorKind::Connect && retries_left) {
          next = Next::Retry;
        } else if (failure.kind() == net::HttpErrorKind::Timeout && retryable && retries_left) {
          next = Next::Retry;
        } else {
          throw transport_error(failure);
        }
      }
    }
    if (next == Next::Done) {
      if (response.status >= 200 && response.status <= 299) {
        if (unread_body) throw response_body_read_error(*unread_body);
        co_return response;
      }
      if (response.status == 401 && !refreshed) {
        next = Next::Refresh;
      } else if (kPlatformRetryPolicy.retries_status(response.status) && retryable &&
                 kPlatformRetryPolicy.allows_retry(retries)) {
        next = Next::Retry;
      } else {
        throw refusal_error(response.body);
      }
    }
    if (next == Next::Refresh) {
      refreshed = true;
      try {
        const net::SensitiveText renewed = co_await refresh_access_token(client.token_state());
      } catch (const ClientError&) {
        // The resend asks for its token again and reports that failure.
      } catch (const spec::VelkError&) {
      }
      continue;
    }
    ++retries;
    co_await runtime::sleep_for(net::backoff_delay(kPlatformRetryPolicy, retries));
  }
}

}  // namespace velk::client
