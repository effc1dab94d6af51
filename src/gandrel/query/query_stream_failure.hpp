#pragma once

// How reading a query's answer fails when the service itself reported no
// error: the stream broke the protocol, carried malformed Arrow content,
// ended without its terminal, or closed with a terminal saying the query
// failed.

#include <string>

#include "gandrel/query/validated_terminal.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {

class QueryStreamFailure : public spec::CatalogueFailure {
 public:
  enum class Kind { StreamProtocol, StreamContent, StreamIncomplete, QueryFailed };

  // A protocol violation with its text.
  static QueryStreamFailure protocol(std::string text);
  // Malformed stream content (Arrow data) with its text.
  static QueryStreamFailure content(std::string text);
  // "query stream incomplete": the body ended before any terminal.
  static QueryStreamFailure incomplete();
  // The validated terminal of a failed query.
  static QueryStreamFailure query_failed(ValidatedQueryTerminal terminal);

  Kind kind() const { return kind_; }
  // The terminal of QueryFailed; empty for the other kinds.
  const std::optional<ValidatedQueryTerminal>& terminal() const { return terminal_; }

  // StreamProtocol and StreamContent: VELK_ZORV_502_QUERY_STREAM_PROTOCOL;
  // StreamIncomplete: VELK_ZORV_502_QUERY_STREAM_INCOMPLETE, each with the
  // code's own message (the text stays here). QueryFailed: the error of the
  // terminal's problem document.
  spec::VelkError to_velk_error() const override;

 private:
  QueryStreamFailure(Kind kind, std::string text) : CatalogueFailure(std::move(text)), kind_(kind) {}

  Kind kind_;
  std::optional<ValidatedQueryTerminal> terminal_;
};

}  // namespace velk::gandrel
