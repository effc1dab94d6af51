#include <gtest/gtest.h>

#include <string>

#include "spec/identity/secret_values.hpp"

namespace velk::spec {
namespace {

TEST(LooksLikeSecret, FlagsMarkersPrefixesAndWholeWords) {
  const std::pair<std::string, bool> cases[] = {
      {"Bearer abc.def", true},
      {"auth: BEARER x", true},
      {"bearer", false},
      {"bearer\tx", false},
      {"-----BEGIN RSA PRIVATE KEY-----", true},
      {"text then -----begin x", true},
      {"----begin x", false},
      {"sk-abc", true},
      {"SK-abc", true},
      {"my sk-abc", false},
      {"ghp_0123", true},
      {"ghp", false},
      {"xoxb-1-2", true},
      {"xoxb", false},
      {"a sentence with the word token in it", true},
      {"access-token", true},
      {"apiKey=1", true},
      {"Secret", true},
      {"x.password", true},
      {"PASSWD", true},
      {"credential", true},
      {"credentials", true},
      {"privatekey", true},
      {"caf\xc3\xa9token", true},  // a non-ASCII letter separates words
      {"tokens", false},
      {"tokenizer", false},
      {"secretary", false},
      {"my_api_key", false},
      {"pass", false},
      {"passport", false},
      {"api-key", false},
      {"api key", false},
      {"private_key", false},
      {"token_", true},
      {"token1", false},
      {"", false},
  };
  for (const auto& [text, secret] : cases) {
    EXPECT_EQ(looks_like_secret(text), secret) << text;
  }
}

TEST(NameSegment, FollowsTheLabelSegmentSyntax) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"a", true},
      {"a.b-c_d", true},
      {"A9", true},
      {std::string(63, 'a'), true},
      {std::string(64, 'a'), false},
      {"-a", false},
      {"a-", false},
      {".a", false},
      {"a.", false},
      {"_a", false},
      {"a b", false},
      {"a/b", false},
      {"\xc3\xa9", false},
  };
  for (const auto& [text, valid] : cases) {
    EXPECT_EQ(is_valid_name_segment(text), valid) << text;
  }
}

}  // namespace
}  // namespace velk::spec
