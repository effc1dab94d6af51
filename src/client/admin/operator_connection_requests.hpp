#pragma once

// What a tenant administrator sends to create or change an operator
// connection, secrets included (the platform stores them). Tagged by
// "provider" ("slack", "pager_duty", "http"), `provider` anywhere in the
// object. Read from a body text (one YAML document; JSON is YAML too; a
// plain 123, true or ~ is not a string, though as the `provider` tag it is
// a provider text like any other) or from a JSON value built from a
// caller's arguments, with the same shapes and messages. Written compact:
// `provider`, then the members present in declared order. Secrets are
// SensitiveText: zeroed when the request is released, also when a read
// fails half-way. No request has a text rendering of its own.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "client/admin/http_connection_auth.hpp"
#include "client/admin/operator_connection_view.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

// Every member required; `name` under the identifier rule; `origin` held
// normalised (the platform origin rule).
struct SlackConnectionCreate {
  std::string name;
  std::string workspace_id;
  net::SensitiveText bot_token;
};

struct PagerDutyConnectionCreate {
  std::string name;
  net::SensitiveText integration_key;
};

struct HttpConnectionCreate {
  std::string name;
  std::string origin;
  HttpConnectionAuth auth;
};

struct CreateOperatorConnectionRequest
    : std::variant<SlackConnectionCreate, PagerDutyConnectionCreate, HttpConnectionCreate> {
  using variant::variant;
};

// Every member optional (null is absent, and an absent member is not
// written); no `name`: a connection keeps its name.
struct SlackConnectionUpdate {
  std::optional<std::string> workspace_id;
  std::optional<net::SensitiveText> bot_token;
  std::optional<OperatorConnectionStatus> status;
};

struct PagerDutyConnectionUpdate {
  std::optional<net::SensitiveText> integration_key;
  std::optional<OperatorConnectionStatus> status;
};

struct HttpConnectionUpdate {
  std::optional<std::string> origin;
  std::optional<HttpConnectionAuth> auth;
  std::optional<OperatorConnectionStatus> status;
};

struct UpdateOperatorConnectionRequest
    : std::variant<SlackConnectionUpdate, PagerDutyConnectionUpdate, HttpConnectionUpdate> {
  using variant::variant;
};

// Throw ReadError: "EOF while parsing a value" for a text without a
// document, the more-than-one-document message, the YAML parser's message,
// or the reader's (placed at its line and column).
CreateOperatorConnectionRequest read_create_operator_connection_text(std::string_view text);
UpdateOperatorConnectionRequest read_update_operator_connection_text(std::string_view text);
// Throw ReadError without a position.
CreateOperatorConnectionRequest read_create_operator_connection_value(const Json& value);
UpdateOperatorConnectionRequest read_update_operator_connection_value(const Json& value);

const record::RecordSpec& describe(record::Tag<SlackConnectionCreate>);
const record::RecordSpec& describe(record::Tag<PagerDutyConnectionCreate>);
const record::RecordSpec& describe(record::Tag<HttpConnectionCreate>);
const record::UnionSpec& describe(record::Tag<CreateOperatorConnectionRequest>);
const record::RecordSpec& describe(record::Tag<SlackConnectionUpdate>);
const record::RecordSpec& describe(record::Tag<PagerDutyConnectionUpdate>);
const record::RecordSpec& describe(record::Tag<HttpConnectionUpdate>);
const record::UnionSpec& describe(record::Tag<UpdateOperatorConnectionRequest>);

}  // namespace velk::client
