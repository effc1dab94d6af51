#pragma once

// An operator connection as the platform shows it: identity, provider with
// its non-secret details, status and times. No member can hold a secret.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "client/admin/http_connection_auth.hpp"

namespace velk::client {

// A disabled connection is still listed and readable; Operators that name
// it fail until it is active again.
enum class OperatorConnectionStatus : std::uint8_t { Active, Disabled };

struct SlackConnectionDetails {
  std::string workspace_id;
  friend bool operator==(const SlackConnectionDetails&, const SlackConnectionDetails&) = default;
};

struct PagerDutyConnectionDetails {
  friend bool operator==(const PagerDutyConnectionDetails&, const PagerDutyConnectionDetails&) = default;
};

// `origin` is the normalised origin (lowercase host, no default port, no
// trailing "/").
struct HttpConnectionDetails {
  std::string origin;
  HttpAuthScheme auth;
  friend bool operator==(const HttpConnectionDetails&, const HttpConnectionDetails&) = default;
};

// Tagged by "provider" ("slack", "pager_duty", "http"), its members beside
// the view's own.
struct OperatorConnectionDetails
    : std::variant<SlackConnectionDetails, PagerDutyConnectionDetails, HttpConnectionDetails> {
  using variant::variant;
};

// Read strictly: the five own members are required (connection_id a
// UUIDv7, name under the identifier rule, times as RFC 3339 with any
// offset, held in UTC), then every other member goes to the details, so a
// member the provider does not have fails the read, naming it.
struct OperatorConnectionView {
  id::Uuid connection_id;
  std::string name;
  OperatorConnectionDetails details;
  OperatorConnectionStatus status = OperatorConnectionStatus::Active;
  time::UtcInstant created_at;
  time::UtcInstant updated_at;
};

// The whole text as one view ("null" for an empty reply, which fails as a
// value that is no struct OperatorConnectionView). Throws ReadError.
OperatorConnectionView read_operator_connection_view(std::string_view text);

// Indented JSON (two spaces a level, ": " after keys, one member a line):
// connection_id, name, provider, the provider's members, status,
// created_at, updated_at.
std::string operator_connection_view_text(const OperatorConnectionView& view);
// A list of views as one indented array; "[]" when empty.
std::string operator_connection_views_text(const std::vector<OperatorConnectionView>& views);
// The same members as an ordered JSON object whose leaves are all strings.
Json operator_connection_view_to_json_value(const OperatorConnectionView& view);

const record::Enumeration<OperatorConnectionStatus>& describe(record::Tag<OperatorConnectionStatus>);
const record::RecordSpec& describe(record::Tag<SlackConnectionDetails>);
const record::RecordSpec& describe(record::Tag<PagerDutyConnectionDetails>);
const record::RecordSpec& describe(record::Tag<HttpConnectionDetails>);
const record::UnionSpec& describe(record::Tag<OperatorConnectionDetails>);
const record::RecordSpec& describe(record::Tag<OperatorConnectionView>);

}  // namespace velk::client
