#include "client/gateway_admin/gateway_capability.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/record/tree_source.hpp"

namespace velk::client {
namespace {

// By position: the value of spec::GatewayOperation.
constexpr std::array<std::string_view, 7> kCapabilityNames = {
    "chat_completions", "responses", "embeddings", "images", "audio", "batches", "system_one",
};

const record::EnumSpec& capability_names_spec() {
  static const record::EnumSpec spec("GatewayOperation",
                                     std::vector<std::string_view>(kCapabilityNames.begin(), kCapabilityNames.end()));
  return spec;
}

}  // namespace

Json match_gateway_operation(spec::GatewayOperation operation) {
  return Json(std::string(kCapabilityNames.at(static_cast<std::size_t>(operation))));
}

spec::GatewayOperation read_capability_variant(std::string_view name, const Json* content) {
  std::optional<std::size_t> index;
  for (std::size_t i = 0; i < kCapabilityNames.size(); ++i) {
    if (kCapabilityNames[i] == name) index = i;
  }
  if (!index) throw ReadError(record::unknown_variant(name, kCapabilityNames));
  if (content != nullptr && !content->is_null()) {
    // The content named as every reader names a value it did not expect.
    record::ParsedSource found(*content, record::Form::Parsed, record::kJsonFlavour);
    found.fail_invalid_type("unit");
  }
  return static_cast<spec::GatewayOperation>(*index);
}

}  // namespace velk::client

namespace velk::record {

spec::GatewayOperation Codec<spec::GatewayOperation>::read(Source& source) {
  if (source.form() != Form::Parsed) {
    return static_cast<spec::GatewayOperation>(read_enum(source, client::capability_names_spec()));
  }
  switch (source.peek()) {
    case Kind::String: return client::read_capability_variant(source.take_string(), nullptr);
    case Kind::Object: {
      if (source.enter_object() != std::optional<std::size_t>(1)) {
        throw ReadError(invalid_value(kFoundMap, "map with a single key"));
      }
      const std::string name = *source.next_key();
      const Json content = source.take_json();
      source.leave_object();
      return client::read_capability_variant(name, &content);
    }
    default: source.fail_invalid_type("string or map");
  }
}

void Codec<spec::GatewayOperation>::write(Sink& sink, spec::GatewayOperation operation) {
  sink.json(client::match_gateway_operation(operation));
}

}  // namespace velk::record
