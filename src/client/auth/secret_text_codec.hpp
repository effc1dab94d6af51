#pragma once

// Secret texts (tokens, keys) in records: read into net::SensitiveText, the
// reader's own copy overwritten with zeros at once.

#include "base/record/record.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

struct SecretTextCodec {
  static net::SensitiveText read(record::Source& source);
  static void write(record::Sink& sink, const net::SensitiveText& value) { sink.string(value.view()); }
};

}  // namespace velk::client

namespace velk::record {
template <>
struct Codec<net::SensitiveText> : client::SecretTextCodec {};
}  // namespace velk::record
