#include "support/card_forms.hpp"

#include <gtest/gtest.h>

#include <concepts>
#include <cstdlib>
#include <string>

#include "base/time/rfc3339_parse.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "spec/error/velk_error.hpp"
#include "support/oracle.hpp"

namespace velk::testing {

namespace {

struct WrittenCard {
  Json value;
  std::string compact;
  std::string indented;
  std::string yaml;
};

std::string describe_card(std::size_t index, const cards::Card& card) {
  return "card " + std::to_string(index) + " (" + std::string(spec::card_kind_name(card.kind)) + ")";
}

bool same_card(const cards::Card& left, const cards::Card& right) {
  return left.api_version == right.api_version && left.kind == right.kind && left.metadata == right.metadata &&
         same_card_spec(left.spec, right.spec) && left.relationships == right.relationships &&
         left.status == right.status;
}

bool holds_float(const Json& value) {
  if (value.is_number_float()) return true;
  if (value.is_array() || value.is_object()) {
    for (const Json& element : value) {
      if (holds_float(element)) return true;
    }
  }
  return false;
}

// Reads the card back through one reader; a failure is reported.
template <typename Read>
void expect_reads_back(const cards::Card& card, const std::string& form, const std::string& text, Read&& read) {
  try {
    EXPECT_TRUE(same_card(read(), card)) << form << " reads back as another card:\n" << text;
  } catch (const std::exception& error) {
    ADD_FAILURE() << form << " does not read back: " << error.what() << "\n" << text;
  }
}

void expect_native_forms(const cards::Card& card, const WrittenCard& written) {
  // nlohmann's dump of what each text parses to lists members in the
  // order the text holds them.
  EXPECT_EQ(Json::parse(written.compact).dump(), written.value.dump()) << written.compact;
  EXPECT_EQ(Json::parse(written.indented).dump(), written.value.dump()) << written.indented;
  expect_reads_back(card, "the JSON value", written.value.dump(),
                    [&] { return cards::read_card_envelope_value(written.value); });
  expect_reads_back(card, "the compact text", written.compact,
                    [&] { return cards::read_card_envelope_json(written.compact); });
  expect_reads_back(card, "the indented text", written.indented,
                    [&] { return cards::read_card_envelope_json(written.indented); });
  expect_reads_back(card, "the YAML document", written.yaml,
                    [&] { return cards::read_card_envelope_yaml(written.yaml); });
}

// Each input a JSON object {"yaml", "indented", "dumps"}; prints for each
// {"pyyaml", "ruamel", "indented_same"}, the loaded documents made JSON:
// a date-time as {"$datetime": its ISO text}, a local tag !name as the
// one-member mapping {name: ...}.
constexpr const char* kPythonReaders = R"(import datetime, io, json, sys
import yaml
from ruamel.yaml import YAML
from ruamel.yaml.constructor import SafeConstructor

class TaggedLoader(yaml.SafeLoader):
    pass

def pyyaml_tagged(loader, suffix, node):
    return {suffix: loader.construct_mapping(node, deep=True)}

TaggedLoader.add_multi_constructor("!", pyyaml_tagged)

def ruamel_tagged(constructor, suffix, node):
    return {suffix: constructor.construct_mapping(node, deep=True)}

SafeConstructor.add_multi_constructor("!", ruamel_tagged)
ruamel = YAML(typ="safe", pure=True)

def plain(value):
    if isinstance(value, datetime.datetime):
        return {"$datetime": value.isoformat()}
    if isinstance(value, dict):
        return {key: plain(member) for key, member in value.items()}
    if isinstance(value, list):
        return [plain(element) for element in value]
    return value

def loaded(load):
    try:
        return plain(load())
    except Exception as error:
        return {"$error": repr(error)}

for line in open(sys.argv[1], encoding="utf-8"):
    case = json.loads(json.loads(line))
    result = {
        "pyyaml": loaded(lambda: yaml.load(case["yaml"], Loader=TaggedLoader)),
        "ruamel": loaded(lambda: ruamel.load(io.StringIO(case["yaml"]))),
        "indented_same": None,
    }
    if case["dumps"]:
        document = json.loads(case["indented"])
        result["indented_same"] = json.dumps(document, indent=2, ensure_ascii=False) == case["indented"]
    print(json.dumps(result, ensure_ascii=False))
)";

bool python_has_yaml_readers() {
  static const bool found = std::system("python3 -c 'import yaml, ruamel.yaml' >/dev/null 2>&1") == 0;
  return found;
}

bool same_instant(const std::string& written, const std::string& python_iso) {
  try {
    const auto ours = time::parse_rfc3339(written);
    const auto theirs = time::parse_rfc3339(python_iso);
    const std::int64_t seconds = ours.seconds - theirs.seconds;
    if (seconds < -1 || seconds > 1) return false;
    const std::int64_t difference =
        seconds * 1000000000 + static_cast<std::int64_t>(ours.nanos) - static_cast<std::int64_t>(theirs.nanos);
    return difference > -1000 && difference < 1000;
  } catch (const time::DateTimeParseError&) {
    return false;
  }
}

// Whether a Python reader's document is the JSON value, members in order.
// `yaml11`: the reader follows YAML 1.1, where a float written without a
// point is a text.
bool python_reads_same(const Json& expected, const Json& loaded, bool yaml11) {
  if (loaded.is_object() && loaded.size() == 1 && loaded.contains("$datetime")) {
    return expected.is_string() && same_instant(expected.get<std::string>(), loaded["$datetime"].get<std::string>());
  }
  if (expected.is_number_float()) {
    if (loaded.is_number()) return loaded.get<double>() == expected.get<double>();
    if (!yaml11 || !loaded.is_string()) return false;
    const std::string text = loaded.get<std::string>();
    return text.find('.') == std::string::npos && std::strtod(text.c_str(), nullptr) == expected.get<double>();
  }
  if (expected.is_object()) {
    if (!loaded.is_object() || loaded.size() != expected.size()) return false;
    auto it = loaded.begin();
    for (const auto& [key, member] : expected.items()) {
      if (it.key() != key || !python_reads_same(member, it.value(), yaml11)) return false;
      ++it;
    }
    return true;
  }
  if (expected.is_array()) {
    if (!loaded.is_array() || loaded.size() != expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!python_reads_same(expected[i], loaded[i], yaml11)) return false;
    }
    return true;
  }
  return loaded == expected;
}

void expect_python_forms(const std::vector<cards::Card>& cards, const std::vector<WrittenCard>& written) {
  if (!python_has_yaml_readers()) {
    GTEST_SKIP() << "python3 with the yaml and ruamel.yaml modules is not available";
  }
  std::vector<std::string> inputs;
  for (const WrittenCard& card : written) {
    inputs.push_back(
        Json{{"yaml", card.yaml}, {"indented", card.indented}, {"dumps", !holds_float(card.value)}}.dump());
  }
  const auto lines = run_python(kPythonReaders, inputs);
  ASSERT_EQ(lines.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(describe_card(i, cards[i]));
    const Json result = Json::parse(lines[i]);
    EXPECT_TRUE(python_reads_same(written[i].value, result["pyyaml"], true)) << "PyYAML reads\n"
                                                                             << result["pyyaml"].dump() << "\nfrom\n"
                                                                             << written[i].yaml;
    EXPECT_TRUE(python_reads_same(written[i].value, result["ruamel"], false)) << "ruamel.yaml reads\n"
                                                                              << result["ruamel"].dump() << "\nfrom\n"
                                                                              << written[i].yaml;
    if (!result["indented_same"].is_null()) {
      EXPECT_TRUE(result["indented_same"].get<bool>()) << "json.dumps differs from\n" << written[i].indented;
    }
  }
}

}  // namespace

cards::Card card_holding(spec::CardKind kind, spec::CardSpec spec) {
  cards::Card card;
  card.kind = kind;
  card.metadata.name = spec::CardName::parse("forms-check");
  card.spec = std::move(spec);
  return card;
}

bool same_card_spec(const spec::CardSpec& left, const spec::CardSpec& right) {
  if (left.index() != right.index()) return false;
  return left.visit([&](const auto& held) {
    using Held = std::decay_t<decltype(held)>;
    if constexpr (std::equality_comparable<Held>) {
      return held == right.get<Held>();
    } else {
      return spec::card_spec_to_json_value(left) == spec::card_spec_to_json_value(right);
    }
  });
}

void expect_card_forms(const std::vector<cards::Card>& cards) {
  std::vector<WrittenCard> written;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(describe_card(i, cards[i]));
    const cards::Card& card = cards[i];
    try {
      written.push_back({cards::write_card_envelope_value(card), cards::write_card_envelope_json(card),
                         cards::write_card_document_json(card), cards::write_card_yaml(card)});
    } catch (const std::exception& error) {
      FAIL() << "cannot be written: " << error.what();
    }
    expect_native_forms(card, written.back());
  }
  expect_python_forms(cards, written);
}

void expect_spec_forms(const std::vector<std::pair<spec::CardKind, spec::CardSpec>>& specs) {
  std::vector<cards::Card> cards;
  for (const auto& [kind, spec] : specs) cards.push_back(card_holding(kind, spec));
  expect_card_forms(cards);
}

}  // namespace velk::testing
