#include <gtest/gtest.h>

#include <string>

#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/upload_id.hpp"

namespace velk::spec {
namespace {

struct IdentifierCase {
  std::string text;
  std::size_t min_length;
  bool valid;
};

TEST(IdentifierRule, AcceptsExactlyTheTokenGrammar) {
  const IdentifierCase cases[] = {
      {"abc", 3, true},
      {"ab", 3, false},
      {"ab", 1, true},
      {"a", 1, true},
      {"", 1, false},
      {"", 3, false},
      {std::string(64, 'a'), 3, true},
      {std::string(65, 'a'), 3, false},
      {std::string(65, 'a'), 1, false},
      {"a-b_c9", 3, true},
      {"a--", 3, true},
      {"a__", 3, true},
      {"Abc", 3, false},
      {"aBc", 3, false},
      {"1abc", 3, false},
      {"_abc", 3, false},
      {"-abc", 3, false},
      {"a.bc", 3, false},
      {"a bc", 3, false},
      {"abc ", 3, false},
      {"ab\xc3\xa9", 3, false},
      {"\xc3\xa9tude", 3, false},
      {std::string("ab\0c", 4), 3, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_identifier(c.text, c.min_length), c.valid) << '"' << c.text << "\" min " << c.min_length;
  }
}

TEST(IdentifierRule, ErrorTextsAndDebugNames) {
  const std::pair<IdentifierErrorKind, const char*> texts[] = {
      {IdentifierErrorKind::InvalidToken, "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {IdentifierErrorKind::InvalidUuid7, "identifier must be a UUIDv7"},
      {IdentifierErrorKind::InvalidTenantSlug, "tenant slug must match [a-z0-9][a-z0-9_-]{0,62}"},
      {IdentifierErrorKind::InvalidOpaque, "opaque identifier is invalid"},
      {IdentifierErrorKind::InvalidModelId, "model identifier must be 1..=255 UTF-8 bytes without control characters"},
  };
  for (const auto& [kind, text] : texts) {
    EXPECT_STREQ(IdentifierError(kind).what(), text);
  }
  EXPECT_EQ(sizeof(IdentifierErrorKind), 1u);
}

TEST(TenantSlugRule, AcceptsLowercaseDigitsAndSeparators) {
  const std::pair<std::string, bool> cases[] = {
      {"0", true},
      {"9tenant", true},
      {"acme", true},
      {"a_b-c", true},
      {std::string(63, 'z'), true},
      {"7" + std::string(62, '-'), true},
      {"", false},
      {std::string(64, 'a'), false},
      {"Acme", false},
      {"acMe", false},
      {"-acme", false},
      {"_acme", false},
      {"ac.me", false},
      {"ac me", false},
  };
  for (const auto& [slug, valid] : cases) {
    if (valid) {
      EXPECT_NO_THROW(is_valid_tenant_slug(slug)) << slug;
    } else {
      try {
        is_valid_tenant_slug(slug);
        ADD_FAILURE() << "accepted " << slug;
      } catch (const IdentifierError& error) {
        EXPECT_EQ(error.kind(), IdentifierErrorKind::InvalidTenantSlug) << slug;
      }
    }
  }
}

TEST(ModelIdRule, RefusesControlCharactersAndBadLengths) {
  const std::pair<std::string, bool> cases[] = {
      {"gpt-4o", true},
      {"my model v2", true},
      {"mod\xc3\xa8le/\xe6\xa8\xa1\xe5\x9e\x8b", true},
      {"\xc2\xa0nbsp", true},  // U+00A0 is the first code point after the C1 range
      {"~", true},             // U+007E is the last before DEL
      {std::string(255, 'm'), true},
      {std::string(256, 'm'), false},
      {std::string(253, 'm') + "\xc3\xa9", true},   // 255 bytes
      {std::string(254, 'm') + "\xc3\xa9", false},  // 256 bytes
      {"", false},
      {"a\tb", false},
      {"a\x1f", false},
      {"a\x7f", false},
      {"a\xc2\x85", false},  // U+0085
      {"a\xc2\x9f", false},  // U+009F
      {"a\xff", false},      // not UTF-8
  };
  for (const auto& [id, valid] : cases) {
    if (valid) {
      EXPECT_NO_THROW(is_valid_model_id(id)) << id;
    } else {
      try {
        is_valid_model_id(id);
        ADD_FAILURE() << "accepted " << id;
      } catch (const IdentifierError& error) {
        EXPECT_EQ(error.kind(), IdentifierErrorKind::InvalidModelId);
      }
    }
  }
}

TEST(VariableNameRule, FollowsTheTemplateVariableGrammar) {
  const std::pair<const char*, bool> cases[] = {
      {"x", true},   {"_", true},    {"Name_2", true}, {"_private", true}, {"", false},
      {"2x", false}, {"a-b", false}, {"a b", false},   {"a.b", false},     {"\xc3\xa9", false},
  };
  for (const auto& [name, valid] : cases) {
    EXPECT_EQ(is_valid_variable_name(name), valid) << name;
  }
}

TEST(UploadIdRule, RequiresPrefixThenUuidV7Body) {
  const std::string uuid = "01890a5d-ac96-774b-bcce-b302099a8057";
  EXPECT_EQ(parse_upload_id("vku_" + uuid), "vku_" + uuid);
  EXPECT_EQ(parse_upload_id("vku_" + std::string("018F0A5DAC96774BBCCEB302099A8057")),
            "vku_018F0A5DAC96774BBCCEB302099A8057");

  const std::pair<std::string, const char*> failures[] = {
      {"vku_", "upload id body must be a valid UUIDv7"},
      {"vku_" + std::string("01890a5d-ac96-474b-bcce-b302099a8057"), "upload id body must be a valid UUIDv7"},
      {"vku_not-a-uuid", "upload id body must be a valid UUIDv7"},
      {"vkx_" + uuid, "upload id must start with vku_"},
      {"VKU_" + uuid, "upload id must start with vku_"},
      {uuid, "upload id must start with vku_"},
      {"vku", "upload id must start with vku_"},
      {"", "upload id must start with vku_"},
  };
  for (const auto& [text, message] : failures) {
    try {
      parse_upload_id(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const UploadIdError& error) {
      EXPECT_STREQ(error.what(), message) << text;
    }
  }
}

}  // namespace
}  // namespace velk::spec
