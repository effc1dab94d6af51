#pragma once

#include <stdexcept>
#include <string>

#include "base/failure/failure.hpp"

namespace velk::net {

enum class HttpErrorKind {
  Request,           // the request could not be made: a refused URL, an unreadable body file
  Connect,           // no connection: refused, unreachable, unresolved, or the connect time-out
  Timeout,           // the attempt's time-out ran out after connecting
  Closed,            // the peer closed the connection before any reply head
  BodyCut,           // the peer closed the connection after the reply head, before the whole body
  NotResent,         // a kept connection closed before any reply to a request that may not be resent
  BodyTooLarge,      // the response body passed the request's cap
  BadCertificate,    // the server's certificate is not trusted (issuer, dates, signature)
  HostNameMismatch,  // a trusted certificate issued for another host name
  Protocol,          // any other transport failure
};

// A failed HTTP exchange. The message is the transport's own text; it never
// holds header values. A cancelled exchange throws asio::system_error with
// asio::error::operation_aborted instead, as every cancelled wait does.
class HttpError : public velk::Failure {
 public:
  HttpError(HttpErrorKind kind, const std::string& message, int status = 0)
      : velk::Failure(message), kind_(kind), status_(status) {}
  HttpErrorKind kind() const noexcept { return kind_; }
  // The status of the reply whose head arrived before the body failed
  // (BodyCut, BodyTooLarge); 0 for every other failure.
  int status() const noexcept { return status_; }

  FailureReport report() const override;

 private:
  HttpErrorKind kind_;
  int status_;
};

}  // namespace velk::net
