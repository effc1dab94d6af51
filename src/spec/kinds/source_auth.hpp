#pragma once

// How a source connection authenticates. It never holds a secret: only
// names of environment variables, a user name and the coordinates of a
// secret-store entry, all kept exactly as written and looked up elsewhere.

#include <map>
#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

struct NoSourceAuth {
  friend bool operator==(const NoSourceAuth&, const NoSourceAuth&) = default;
};

// The environment variable that holds the credential.
struct EnvAuth {
  std::string env;
  friend bool operator==(const EnvAuth&, const EnvAuth&) = default;
};

struct BasicSourceAuth {
  std::string username;
  std::string password_env;
  friend bool operator==(const BasicSourceAuth&, const BasicSourceAuth&) = default;
};

// Free names to environment variable names.
struct MultiEnvAuth {
  std::map<std::string, std::string> vars;
  friend bool operator==(const MultiEnvAuth&, const MultiEnvAuth&) = default;
};

struct SecretStoreAuth {
  std::string provider;
  std::string name;
  friend bool operator==(const SecretStoreAuth&, const SecretStoreAuth&) = default;
};

// Tagged by `scheme`; the default (an absent `auth`) is no authentication.
struct SourceAuth : std::variant<NoSourceAuth, EnvAuth, BasicSourceAuth, MultiEnvAuth, SecretStoreAuth> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<EnvAuth>);
const record::RecordSpec& describe(record::Tag<BasicSourceAuth>);
const record::RecordSpec& describe(record::Tag<MultiEnvAuth>);
const record::RecordSpec& describe(record::Tag<SecretStoreAuth>);
const record::UnionSpec& describe(record::Tag<SourceAuth>);

}  // namespace velk::spec
