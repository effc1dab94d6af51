#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

// The provider-neutral sampling settings of an authored prompt. Every
// setting is optional and stays unset when absent or null.
struct PortableSettings {
  std::optional<double> temperature;
  std::optional<double> top_p;
  std::optional<std::uint32_t> max_output_tokens;
  std::optional<std::uint32_t> top_k;
  std::optional<std::vector<std::string>> stop_sequences;
  std::optional<std::int64_t> seed;
  std::optional<double> presence_penalty;
  std::optional<double> frequency_penalty;
  friend bool operator==(const PortableSettings&, const PortableSettings&) = default;
};

// An object (unknown members refused) or an array of up to eight settings.
const record::RecordSpec& describe(record::Tag<PortableSettings>);

}  // namespace velk::spec
