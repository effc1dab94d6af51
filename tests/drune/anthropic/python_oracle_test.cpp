// Python's json module reads the text form and the value form of the same
// bodies: they must hold the same document, and a single-precision member
// may differ only as numpy.float32 says (the shortest digits of the same
// value in the text, the exact widened value in the value form).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "drune/anthropic/anthropic_fixtures.hpp"
#include "drune/anthropic/messages_request.hpp"
#include "drune/kuv/kuv_request.hpp"
#include "support/oracle.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::Input;
using velk::testing::read_as;
using velk::testing::run_python;

// Each input is a JSON array: [text form, value form, bits or null].
// Given bits, the member "temperature" must hold exactly that
// single-precision value in the text form. Prints one line per input: "ok"
// and the number of single-precision members checked, or what differs.
constexpr const char* kOracle = R"(
import json, sys
import numpy as np

def load(text):
    return json.loads(text, object_pairs_hook=lambda pairs: ("object", pairs),
                      parse_float=lambda token: ("float", token))

def digits(token):
    mantissa = token.lower().split("e")[0].lstrip("-").replace(".", "")
    return mantissa.strip("0") or "0"

def shortest_f32(token, bits):
    single = np.float32(float(token))
    if bits is not None and single.view(np.uint32) != np.uint32(bits):
        return False
    return digits(token) == digits(np.format_float_scientific(single, unique=True))

def compare(t, v, path, found):
    if isinstance(t, tuple) and t[0] == "float" and isinstance(v, tuple) and v[0] == "float":
        tested = found["bits"] is not None and path == "/temperature"
        if t[1] == v[1] and not tested:
            return None
        single = np.float32(float(t[1]))
        if float(single) != float(v[1]) or not shortest_f32(t[1], found["bits"] if tested else None):
            return path + ": " + t[1] + " against " + v[1]
        found["singles"] += 1
        return None
    if isinstance(t, tuple) and isinstance(v, tuple) and t[0] == v[0] == "object":
        if [k for k, _ in t[1]] != [k for k, _ in v[1]]:
            return path + ": member names or order differ"
        for (k, a), (_, b) in zip(t[1], v[1]):
            fault = compare(a, b, path + "/" + k, found)
            if fault:
                return fault
        return None
    if isinstance(t, list) and isinstance(v, list):
        if len(t) != len(v):
            return path + ": lengths differ"
        for i, (a, b) in enumerate(zip(t, v)):
            fault = compare(a, b, path + "/" + str(i), found)
            if fault:
                return fault
        return None
    if type(t) is not type(v) or t != v:
        return path + ": " + repr(t) + " against " + repr(v)
    return None

for line in open(sys.argv[1], encoding="utf-8"):
    text, value, bits = json.loads(json.loads(line))
    found = {"singles": 0, "bits": bits}
    fault = compare(load(text), load(value), "", found)
    print(fault if fault else "ok " + str(found["singles"]))
)";

struct Forms {
  std::string text;
  std::string value;
  std::optional<std::uint32_t> bits;  // of the one single-precision member under test
};

std::vector<std::string> run_oracle(const std::vector<Forms>& inputs) {
  std::vector<std::string> lines;
  for (const auto& forms : inputs) {
    lines.push_back(Json::array({forms.text, forms.value, forms.bits ? Json(*forms.bits) : Json()}).dump());
  }
  return run_python(kOracle, lines);
}

Forms forms_of(const AnthropicMessagesRequest& request, std::optional<std::uint32_t> bits = std::nullopt) {
  std::string text;
  write_anthropic_messages_request_text(request, text);
  return {text, write_anthropic_messages_request_value(request).dump(), bits};
}

TEST(AnthropicPythonOracle, TextAndValueFormsHoldTheSameDocument) {
  const auto maximal = read_as<AnthropicMessagesRequest>(Input::Text, testing::kMaximalAnthropicBody);
  KuvRequest kuv = record::read_from_text<KuvRequest>(
      R"({"model":"k","state":"s","questions":{"z":{"type":"choice","instructions":"\u0007","criteria":{"b":"","a":"x"}},)"
      R"("a":{"type":"noul","instructions":"i","criteria":{"true":"t","false":"f"}},"m":{"type":"noul","instructions":""}}})");
  std::string kuv_text;
  write_kuv_request_text(kuv, kuv_text);

  const auto lines = run_oracle({forms_of(maximal), {kuv_text, write_kuv_request_value(kuv).dump(), std::nullopt}});
  ASSERT_EQ(lines.size(), 2u);
  // temperature 0.7 and top_p 0.95 are the two members whose forms differ.
  EXPECT_EQ(lines[0], "ok 2");
  EXPECT_EQ(lines[1], "ok 0");
}

TEST(AnthropicPythonOracle, SinglePrecisionSettingsAgainstNumpy) {
  const float values[] = {0.7f,
                          0.1f,
                          1.0f,
                          1234.0f,
                          1e13f,
                          1e-7f,
                          1.5e-7f,
                          1e-6f,
                          1e12f,
                          9.999999e12f,
                          123456789.0f,
                          16777217.0f,
                          33.333332f,
                          -2.5f,
                          0.95f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          0.3f,
                          2e-45f,
                          65504.0f,
                          -0.0f};
  std::vector<Forms> inputs;
  for (const float value : values) {
    AnthropicMessagesRequest request;
    request.model = "m";
    request.settings.temperature = value;
    inputs.push_back(forms_of(request, std::bit_cast<std::uint32_t>(value)));
  }
  const auto lines = run_oracle(inputs);
  ASSERT_EQ(lines.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i].text);
    EXPECT_EQ(lines[i], "ok 1");
  }
}

}  // namespace
}  // namespace velk::drune
