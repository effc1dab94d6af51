// Python as an independent reader of the written bodies: its json module
// reads the text form and the value form of the same body, and numpy.float32
// judges every single-precision number.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "drune/openai/chat_request.hpp"
#include "drune/openai/responses_request.hpp"
#include "openai_fixtures.hpp"
#include "support/oracle.hpp"

namespace velk::drune {
namespace {

using velk::testing::run_python;

// Each input line holds a JSON array [text form, dump of the value form].
// The two must be the same document member by member, in the same order and
// with the same number kinds; where a number differs, the text's token must
// be the shortest digits of a single-precision value and the value's number
// that value widened exactly. Prints "ok <singles>" or what differs.
constexpr const char* kSameDocument = R"py(
import json, sys
import numpy as np

def load(text):
    return json.loads(text, object_pairs_hook=lambda pairs: ("object", pairs),
                      parse_float=lambda token: ("float", token),
                      parse_int=lambda token: ("int", token))

def digits(token):
    return token.lower().split("e")[0].lstrip("-").replace(".", "").strip("0") or "0"

def compare(t, v, path, count):
    if isinstance(t, tuple) and t[0] == "float" and isinstance(v, tuple) and v[0] == "float":
        if t[1] == v[1]:
            return None
        single = np.float32(float(t[1]))
        if float(single) != float(v[1]):
            return path + ": " + t[1] + " is not " + v[1]
        if digits(t[1]) != digits(np.format_float_scientific(single, unique=True)):
            return path + ": " + t[1] + " is not the shortest text"
        count[0] += 1
        return None
    if isinstance(t, tuple) and isinstance(v, tuple) and t[0] == v[0] == "object":
        if [k for k, _ in t[1]] != [k for k, _ in v[1]]:
            return path + ": member names or order differ"
        for (k, a), (_, b) in zip(t[1], v[1]):
            found = compare(a, b, path + "/" + k, count)
            if found:
                return found
        return None
    if isinstance(t, list) and isinstance(v, list):
        if len(t) != len(v):
            return path + ": lengths differ"
        for i, (a, b) in enumerate(zip(t, v)):
            found = compare(a, b, path + "/" + str(i), count)
            if found:
                return found
        return None
    return None if t == v and type(t) == type(v) else path + ": " + repr(t) + " against " + repr(v)

for line in open(sys.argv[1]):
    text, value = json.loads(json.loads(line))
    count = [0]
    print(compare(load(text), load(value), "", count) or "ok " + str(count[0]))
)py";

template <typename T>
std::string both_forms(const T& body) {
  return Json::array({record::write_text(body), record::write_value(body).dump()}).dump();
}

TEST(OpenAiPythonOracle, TextAndValueFormsHoldTheSameDocument) {
  auto chat = record::read_from_text<OpenAiChatRequest>(testing::kMaximalChatBody);
  auto responses = record::read_from_text<OpenAiResponsesRequest>(testing::kMaximalResponsesBody);
  std::vector<std::string> inputs{both_forms(chat), both_forms(responses)};

  // Random single-precision settings over the whole range.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7f7fffffu);
  for (int i = 0; i < 40; ++i) {
    chat.settings.temperature = std::bit_cast<float>(bits(random));
    chat.settings.top_p = -std::bit_cast<float>(bits(random));
    responses.settings.temperature = std::bit_cast<float>(bits(random));
    inputs.push_back(both_forms(chat));
    inputs.push_back(both_forms(responses));
  }
  const auto lines = run_python(kSameDocument, inputs);
  ASSERT_EQ(lines.size(), inputs.size());
  // The maximal bodies: the chat's 0.7 and 1e-7 and the Responses' 0.7 are
  // written differently in the two forms; 1.0, -0.5 and 0.25 alike.
  EXPECT_EQ(lines[0], "ok 2");
  EXPECT_EQ(lines[1], "ok 1");
  for (std::size_t i = 2; i < inputs.size(); ++i) EXPECT_EQ(lines[i].substr(0, 3), "ok ") << lines[i];
}

// Decimal inputs of a single-precision member: the record holds the value
// numpy.float32 gives, the text form writes its shortest digits, the value
// form its exact widening. Prints one verdict per input.
constexpr const char* kSingles = R"py(
import json, sys
import numpy as np

def digits(token):
    return token.lower().split("e")[0].lstrip("-").replace(".", "").strip("0") or "0"

for line in open(sys.argv[1]):
    given, text, value = json.loads(json.loads(line))
    single = np.float32(float(given))
    if np.float32(float(text)).view(np.uint32) != single.view(np.uint32):
        print("text " + text + " is not float32(" + given + ")")
    elif digits(text) != digits(np.format_float_scientific(single, unique=True)):
        print("text " + text + " is not the shortest")
    elif float(value) != float(single):
        print("value " + value + " is not float32(" + given + ") widened")
    else:
        print("ok")
)py";

TEST(OpenAiPythonOracle, SinglePrecisionMembersAgainstNumpy) {
  std::vector<std::string> given{"0.7",     "0.1",       "1",           "-0.5",         "16777217",
                                 "0.3",     "1e13",      "1e-7",        "3.4028235e38", "1.17549435e-38",
                                 "1e-45",   "123456789", "2.5e-7",      "0.000001",     "999999999999",
                                 "-1.5e-6", "65504.0",   "0.333333333", "4294967295",   "7"};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> exponent(-40, 38);
  std::uniform_real_distribution<double> mantissa(1, 10);
  for (int i = 0; i < 60; ++i) {
    given.push_back(Json(mantissa(random) * std::pow(10.0, std::floor(exponent(random)))).dump());
  }
  std::vector<std::string> inputs;
  for (const auto& number : given) {
    const auto body = std::string(R"({"model":"m","input":"","temperature":)") + number + "}";
    const auto request = record::read_from_text<OpenAiResponsesRequest>(body);
    const auto value = record::write_value(request);
    // The text form's own token, not a re-printing of it.
    const auto written = record::write_text(request);
    const auto text = Json::parse(written);
    const auto token = written.substr(written.find("\"temperature\":") + 14);
    inputs.push_back(Json::array({number, token.substr(0, token.size() - 1), value["temperature"].dump()}).dump());
    EXPECT_TRUE(text["temperature"].is_number_float()) << number;
  }
  const auto lines = run_python(kSingles, inputs);
  ASSERT_EQ(lines.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(lines[i], "ok") << given[i];
}

}  // namespace
}  // namespace velk::drune
