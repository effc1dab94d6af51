#include <gtest/gtest.h>

#include <random>
#include <string>

#include "spec/error/velk_error.hpp"
#include "spec/identity/artifact_path.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/gateway_fields.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/identity/secret_values.hpp"
#include "spec/identity/semver.hpp"
#include "spec/identity/trace_ids.hpp"
#include "spec/identity/upload_id.hpp"
#include "spec/identity/url_rules.hpp"
#include "spec/identity/uuid_v7.hpp"
#include "spec/identity/version_rules.hpp"

namespace velk::spec {
namespace {

// Texts built from the characters the rules care about, plus a few bytes
// that are not UTF-8 and a multi-byte character.
std::string random_text(std::mt19937& random) {
  static const std::string kPieces[] = {
      "a",
      "z",
      "Z",
      "0",
      "1",
      "7",
      "9",
      "f",
      "x",
      "X",
      "*",
      ".",
      "-",
      "_",
      "+",
      "@",
      "/",
      "#",
      ":",
      "%",
      "[",
      "]",
      "\\",
      "?",
      "^",
      "~",
      ">",
      "<",
      "=",
      ",",
      " ",
      "\t",
      std::string(1, '\0'),
      "\xc3\xa9",
      "\xff",
      "\xc3",
      "http://",
      "https://",
      "localhost",
      "127.0.0.1",
      "::1",
      "vku_",
      "xn--",
      "%41",
      "..",
      "Model",
      "team",
      "1.2.3",
      "01890a5d-ac96-774b-bcce-b302099a8057",
  };
  std::uniform_int_distribution<std::size_t> length(0, 12);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string text;
  for (std::size_t n = length(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

// Runs `rule` and lets only its own failure type through.
template <class Failure, class Rule>
void expect_only(const char* name, const std::string& text, Rule&& rule) {
  try {
    rule();
  } catch (const Failure&) {
  } catch (const std::exception& other) {
    ADD_FAILURE() << name << " threw " << other.what() << " for " << ::testing::PrintToString(text);
  }
}

TEST(RandomInput, EveryRuleSucceedsOrFailsWithItsOwnError) {
  std::mt19937 random(20261216);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = random_text(random);
    is_valid_identifier(text, kIdentifierMinLength);
    is_valid_variable_name(text);
    looks_like_secret(text);
    is_valid_name_segment(text);
    expect_only<IdentifierError>("tenant slug", text, [&] { is_valid_tenant_slug(text); });
    expect_only<IdentifierError>("model id", text, [&] { is_valid_model_id(text); });
    expect_only<IdentifierError>("uuid", text, [&] { parse_uuid_v7(text); });
    expect_only<UploadIdError>("upload id", text, [&] { parse_upload_id(text); });
    expect_only<SemverError>("semver", text, [&] { parse_semver(text); });
    expect_only<SemverError>("semver range", text, [&] { parse_semver_req(text); });
    expect_only<VersionError>("register version", text, [&] { parse_register_version(text); });
    expect_only<CardRefParseError>("card ref", text, [&] {
      // What parses must print back to the same text.
      const CardRef ref = parse_card_ref(text);
      EXPECT_EQ(fmt_card_ref(ref), text);
    });
    expect_only<ArtifactPathError>("artifact path", text, [&] { check_artifact_path(text); });
    expect_only<GatewayFieldError>("source reference", text, [&] { parse_source_reference(text); });
    expect_only<GatewayFieldError>("header", text, [&] { validate_auth_header_name(text); });
    expect_only<GatewayFieldError>("decimal", text, [&] { parse_non_negative_decimal(text); });
    expect_only<VelkError>("trace id", text, [&] { parse_trace_id(text); });
    expect_only<VelkError>("span id", text, [&] { parse_span_id(text); });
    expect_only<OriginError>("origin", text, [&] { parse_origin_text(text); });
    expect_only<UrlError>("http url", text, [&] { parse_http_url(text); });
    expect_only<UrlError>("issuer", text, [&] { check_issuer_url(text); });
  }
}

}  // namespace
}  // namespace velk::spec
