#pragma once

// The spec of an Operator card: an HTTP request or a notification, limited
// by an optional budget. It carries no credentials: authentication and
// channels name a platform connection (identifier rule).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

enum class HttpMethod { Get, Post, Put, Patch, Delete };

struct BearerAuth {
  std::string connection;
  friend bool operator==(const BearerAuth&, const BearerAuth&) = default;
};

struct BasicAuth {
  std::string connection;
  friend bool operator==(const BasicAuth&, const BasicAuth&) = default;
};

// A header named `name` whose value the connection supplies.
struct HeaderAuth {
  std::string name;
  std::string connection;
  friend bool operator==(const HeaderAuth&, const HeaderAuth&) = default;
};

// Tagged by `scheme`.
struct HttpAuth : std::variant<BearerAuth, BasicAuth, HeaderAuth> {
  using variant::variant;
};

struct HttpAction {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Plain headers only: credentials come from the connection named in `auth`.
  std::map<std::string, std::string> headers;
  std::optional<Json> body;
  std::optional<HttpAuth> auth;
  std::optional<std::uint32_t> timeout_seconds;
  std::optional<std::uint16_t> expect_status;
  friend bool operator==(const HttpAction&, const HttpAction&) = default;
};

enum class PagerDutySeverity { Critical, Error, Warning, Info };

struct PagerDutyChannel {
  std::string connection;
  std::string route;
  PagerDutySeverity severity = PagerDutySeverity::Critical;
  std::string summary;
  std::optional<std::string> dedup_key;
  friend bool operator==(const PagerDutyChannel&, const PagerDutyChannel&) = default;
};

struct SlackChannel {
  std::string connection;
  std::string channel_id;
  std::string text;
  friend bool operator==(const SlackChannel&, const SlackChannel&) = default;
};

// Tagged by `kind`.
struct NotifyChannel : std::variant<PagerDutyChannel, SlackChannel> {
  using variant::variant;
};

struct NotifyAction {
  NotifyChannel channel;
  friend bool operator==(const NotifyAction&, const NotifyAction&) = default;
};

// Tagged by `kind`, its members beside the tag in the spec object.
struct OperatorAction : std::variant<NotifyAction, HttpAction> {
  using variant::variant;
};

// Limits on one run of the operator.
struct OperatorBudget {
  std::optional<std::uint32_t> max_wall_seconds;
  std::optional<std::uint32_t> max_tool_calls;
  friend bool operator==(const OperatorBudget&, const OperatorBudget&) = default;
};

struct OperatorSpec {
  std::optional<std::string> description;
  OperatorAction action;
  std::optional<OperatorBudget> budget;
  friend bool operator==(const OperatorSpec&, const OperatorSpec&) = default;
};

// Whether a header carries a credential (Authorization, Proxy-Authorization,
// cookies, API keys), compared without regard to case.
bool is_credential_header(std::string_view name);

// The headers of an HTTP action, keyed by name; a credential header is
// refused, since the card is stored and shown in the clear.
struct OperatorHeadersCodec {
  static std::map<std::string, std::string> read(record::Source& source);
  static void write(record::Sink& sink, const std::map<std::string, std::string>& headers);
};

const record::Enumeration<HttpMethod>& describe(record::Tag<HttpMethod>);
const record::Enumeration<PagerDutySeverity>& describe(record::Tag<PagerDutySeverity>);
const record::RecordSpec& describe(record::Tag<BearerAuth>);
const record::RecordSpec& describe(record::Tag<BasicAuth>);
const record::RecordSpec& describe(record::Tag<HeaderAuth>);
const record::UnionSpec& describe(record::Tag<HttpAuth>);
const record::RecordSpec& describe(record::Tag<HttpAction>);
const record::RecordSpec& describe(record::Tag<PagerDutyChannel>);
const record::RecordSpec& describe(record::Tag<SlackChannel>);
const record::UnionSpec& describe(record::Tag<NotifyChannel>);
const record::RecordSpec& describe(record::Tag<NotifyAction>);
const record::UnionSpec& describe(record::Tag<OperatorAction>);
const record::RecordSpec& describe(record::Tag<OperatorBudget>);
const record::RecordSpec& describe(record::Tag<OperatorSpec>);

// The spec as written: `description`, the action (`kind` and its members),
// `budget`; absent members left out.
Json operator_spec_to_json_value(const OperatorSpec& spec);

}  // namespace velk::spec
