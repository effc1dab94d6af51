#pragma once

// How the platform authenticates the calls it makes through an http
// operator connection. HttpConnectionAuth carries the secrets and travels
// only outward, inside create and update requests; HttpAuthScheme is what a
// connection view shows of it, never a secret. Both are tagged by "scheme":
// "bearer", "basic" or "header".

#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "client/auth/secret_text_codec.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

struct BearerConnectionAuth {
  net::SensitiveText token;
};

// The user name counts as secret material too.
struct BasicConnectionAuth {
  net::SensitiveText username;
  net::SensitiveText password;
};

// `name` is the header the platform sends, `value` its secret value.
struct HeaderConnectionAuth {
  std::string name;
  net::SensitiveText value;
};

// Written compact as {"scheme":..., then the variant's members in order};
// read with "scheme" anywhere, every member of the variant required and no
// other ("internally tagged enum HttpConnectionAuth" for a value that is not
// an object). Values are not checked: the platform judges them.
struct HttpConnectionAuth : std::variant<BearerConnectionAuth, BasicConnectionAuth, HeaderConnectionAuth> {
  using variant::variant;
};

struct BearerScheme {};
struct BasicScheme {};
struct HeaderScheme {
  std::string name;
  friend bool operator==(const HeaderScheme&, const HeaderScheme&) = default;
};

// Bearer and basic read past any other member; header requires `name` and
// refuses any other.
struct HttpAuthScheme : std::variant<BearerScheme, BasicScheme, HeaderScheme> {
  using variant::variant;
};

bool operator==(const HttpAuthScheme& left, const HttpAuthScheme& right);

const record::RecordSpec& describe(record::Tag<BearerConnectionAuth>);
const record::RecordSpec& describe(record::Tag<BasicConnectionAuth>);
const record::RecordSpec& describe(record::Tag<HeaderConnectionAuth>);
const record::UnionSpec& describe(record::Tag<HttpConnectionAuth>);
const record::RecordSpec& describe(record::Tag<BearerScheme>);
const record::RecordSpec& describe(record::Tag<BasicScheme>);
const record::RecordSpec& describe(record::Tag<HeaderScheme>);
const record::UnionSpec& describe(record::Tag<HttpAuthScheme>);

}  // namespace velk::client
