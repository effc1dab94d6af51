#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "spec/identity/identifier_error.hpp"
#include "spec/identity/uuid_v7.hpp"

namespace velk::spec {
namespace {

// Runs a Python snippet and returns what it printed.
std::string run_python(const std::string& code) {
  const std::string command = "python3 -c '" + code + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  return out;
}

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
      "01890a5d-ac96-474b-bcce-b302099a8057",      // version 4
      "01890a5d-ac96-874b-bcce-b302099a8057",      // version 8
      "00000000-0000-0000-0000-000000000000",      // nil
      "01890a5d-ac96-774b-bcce-b302099a805",       // 35 characters
      "01890a5d-ac96-774b-bcce-b302099a80577",     // 37 characters
      "01890a5dac96774bbcceb302099a805",           // 31 digits
      "01890a5d-ac96774b-bcce-b302099a8057-",      // hyphen misplaced
      "01890a5d-ac96-774b-bcce-b302099a805g",      // not hex
      "(01890a5d-ac96-774b-bcce-b302099a8057)",    // wrong brackets
      "{01890a5d-ac96-774b-bcce-b302099a8057",     // open brace only
      "URN:UUID:01890a5d-ac96-774b-bcce-b302099a8057",
      "urn:uuid:01890a5dac96774bbcceb302099a8057",  // urn with the simple form
      " 01890a5d-ac96-774b-bcce-b302099a8057",
      "",
  };
  for (const auto& text : refused) {
    EXPECT_FALSE(passes(text)) << text;
  }
}

TEST(UuidV7Rule, AgreesWithPythonOnVersions) {
  // Python reads each form and names its version; our rule must accept
  // exactly the version-7 ones.
  const std::string texts[] = {
      "01890a5d-ac96-774b-bcce-b302099a8057", "{01890a5d-ac96-174b-bcce-b302099a8057}",
      "urn:uuid:01890a5d-ac96-674b-bcce-b302099a8057", "01890A5DAC96774BBCCEB302099A8057",
      "01890a5dac96f74bbcceb302099a8057",
  };
  for (const auto& text : texts) {
    const std::string version = run_python("import uuid; print(uuid.UUID(\"" + text + "\").version)");
    ASSERT_FALSE(version.empty()) << "python3 did not answer for " << text;
    EXPECT_EQ(passes(text), version == "7\n") << text << " python version " << version;
  }
}

TEST(NewUuidV7, IsAVersion7RfcUuidOfTheCurrentMillisecond) {
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::string text = new_uuid_v7();
  EXPECT_EQ(parse_uuid_v7(text), text);
  const std::string answer = run_python(
      "import uuid; u = uuid.UUID(\"" + text + "\"); "
      "print(u.version, u.variant == uuid.RFC_4122, str(u) == \"" + text + "\", u.int >> 80)");
  long long millis = 0;
  int version = 0;
  char variant_ok[8] = {};
  char text_ok[8] = {};
  ASSERT_EQ(std::sscanf(answer.c_str(), "%d %7s %7s %lld", &version, variant_ok, text_ok, &millis), 4) << answer;
  EXPECT_EQ(version, 7);
  EXPECT_STREQ(variant_ok, "True");
  EXPECT_STREQ(text_ok, "True");
  EXPECT_GE(millis, before);
  EXPECT_LE(millis, before + 60'000);

  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) seen.insert(new_uuid_v7());
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace velk::spec
