#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "spec/identity/identifier_error.hpp"
#include "spec/identity/uuid_v7.hpp"
#include "support/oracle.hpp"

namespace velk::spec {
namespace {

bool passes(const std::string& text) {
  try {
    is_uuid_v7(text);
    return true;
  } catch (const IdentifierError& error) {
    EXPECT_EQ(error.kind(), IdentifierErrorKind::InvalidUuid7);
    EXPECT_STREQ(error.what(), "identifier must be a UUIDv7");
    return false;
  }
}

TEST(UuidV7Rule, AcceptsTheFourFormsInEitherCaseAndKeepsTheText) {
  const std::string hyphenated = "01890a5d-ac96-774b-bcce-b302099a8057";
  const std::string forms[] = {
      hyphenated,
      "01890A5D-AC96-774B-BCCE-B302099A8057",
      "01890a5dac96774bbcceb302099a8057",
      "{01890a5d-ac96-774b-bcce-b302099a8057}",
      "urn:uuid:01890a5d-ac96-774b-bcce-b302099a8057",
      "urn:uuid:01890A5D-ac96-774B-bcce-b302099a8057",
  };
  for (const auto& text : forms) {
    EXPECT_EQ(parse_uuid_v7(text), text);
    EXPECT_EQ(parse_uuid_v7_value(text).hyphenated(), hyphenated);
  }
  // The variant bits are not checked.
  EXPECT_NO_THROW(is_uuid_v7("01890a5d-ac96-774b-0cce-b302099a8057"));
}

TEST(UuidV7Rule, RefusesOtherVersionsFormsAndCharacters) {
  const std::string refused[] = {
      "01890a5d-ac96-474b-bcce-b302099a8057",    // version 4
      "01890a5d-ac96-874b-bcce-b302099a8057",    // version 8
      "00000000-0000-0000-0000-000000000000",    // nil
      "01890a5d-ac96-774b-bcce-b302099a805",     // 35 characters
      "01890a5d-ac96-774b-bcce-b302099a80577",   // 37 characters
      "01890a5dac96774bbcceb302099a805",         // 31 digits
      "01890a5d-ac96774b-bcce-b302099a8057-",    // hyphen misplaced
      "01890a5d-ac96-774b-bcce-b302099a805g",    // not hex
      "(01890a5d-ac96-774b-bcce-b302099a8057)",  // wrong brackets
      "{01890a5d-ac96-774b-bcce-b302099a8057",   // open brace only
      "URN:UUID:01890a5d-ac96-774b-bcce-b302099a8057",
      "urn:uuid:01890a5dac96774bbcceb302099a8057",  // urn with the simple form
      " 01890a5d-ac96-774b-bcce-b302099a8057",
      "",
  };
  for (const auto& text : refused) {
    EXPECT_FALSE(passes(text)) << text;
  }
}

// Random UUID texts in the four forms, either case, any version nibble.
std::vector<std::string> random_uuid_texts() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> nibble(0, 15);
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string hex;
    for (int d = 0; d < 32; ++d) hex.push_back("0123456789abcdefABCDEF"[nibble(random) + (i % 2 == 0 ? 0 : 6)]);
    // Version 7 for half of them, any other nibble for the rest.
    if (i % 4 < 2) hex[12] = '7';
    const std::string hyphenated = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
                                   hex.substr(16, 4) + "-" + hex.substr(20);
    switch (i % 5) {
      case 0: texts.push_back(hex); break;
      case 1: texts.push_back(hyphenated); break;
      case 2: texts.push_back("{" + hyphenated + "}"); break;
      case 3: texts.push_back("urn:uuid:" + hyphenated); break;
      default: texts.push_back(new_uuid_v7()); break;
    }
  }
  return texts;
}

TEST(UuidV7Rule, AgreesWithPythonOnVersionsAndValues) {
  // Python's uuid module reads every form; our rule must accept exactly the
  // texts whose version field is 7, whatever their variant bits, and read
  // the same 16 bytes.
  constexpr const char* kOracle = R"(
import json, sys, uuid
for line in open(sys.argv[1]):
    u = uuid.UUID(json.loads(line))
    print((u.int >> 76) & 0xF, str(u))
)";
  const std::vector<std::string> texts = random_uuid_texts();
  const std::vector<std::string> lines = velk::testing::run_python(kOracle, texts);
  ASSERT_EQ(lines.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool version7 = lines[i].starts_with("7 ");
    EXPECT_EQ(passes(texts[i]), version7) << texts[i] << " python: " << lines[i];
    if (version7) {
      EXPECT_EQ(parse_uuid_v7_value(texts[i]).hyphenated(), lines[i].substr(2)) << texts[i];
    }
  }
}

TEST(NewUuidV7, IsAVersion7RfcUuidOfTheCurrentMillisecond) {
  const auto before =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::vector<std::string> made;
  for (int i = 0; i < 100; ++i) made.push_back(new_uuid_v7());
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size());

  constexpr const char* kOracle = R"(
import json, sys, uuid
for line in open(sys.argv[1]):
    text = json.loads(line)
    u = uuid.UUID(text)
    print(u.version, u.variant == uuid.RFC_4122, str(u) == text, u.int >> 80)
)";
  const std::vector<std::string> lines = velk::testing::run_python(kOracle, made);
  ASSERT_EQ(lines.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    long long millis = 0;
    int version = 0;
    char variant_ok[8] = {};
    char text_ok[8] = {};
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d %7s %7s %lld", &version, variant_ok, text_ok, &millis), 4) << lines[i];
    EXPECT_EQ(version, 7);
    EXPECT_STREQ(variant_ok, "True");
    EXPECT_STREQ(text_ok, "True") << made[i];
    EXPECT_GE(millis, before);
    EXPECT_LE(millis, before + 60'000);
  }
}

}  // namespace
}  // namespace velk::spec
