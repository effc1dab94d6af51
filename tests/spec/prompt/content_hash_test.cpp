#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "spec/prompt/canonical_json.hpp"
#include "spec/prompt/content_hash.hpp"
#include "spec/prompt/parse_prompt_spec.hpp"
#include "spec/prompt/prompt_to_spec.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {
namespace {

TEST(PromptContentHash, HashesTheCanonicalAuthoredForm) {
  const PromptSpec prompt = parse_prompt_spec(PromptFileFormat::Json,
                                              R"({"provider": "openai", "model": "gpt-4o", "format": "chat_completion",
          "body": {"temperature": 0.5, "messages": [{"role": "user", "content": "Hi {{who}}"}]}})");
  // The bytes and digest below were checked with Python's hashlib.
  EXPECT_EQ(write_canonical_json(record::write_value(*prompt.authored)),
            R"({"body":{"messages":[{"content":"Hi {{who}}","role":"user"}],"temperature":0.5},)"
            R"("format":"chat_completion","model":"gpt-4o","provider":"openai"})");
  EXPECT_EQ(prompt_content_hash(prompt), "sha256:305afd7900279526e5dfc0309cd7be39b25c021f1a714f09c7c75740c00c7cde");
}

TEST(PromptContentHash, PortablePromptFromYaml) {
  const PromptSpec prompt = parse_prompt_spec(
      PromptFileFormat::Yaml, "settings:\n  max_output_tokens: 5\nsystem: s\nmodel: c\nprovider: anthropic\n");
  // Digest checked with Python's hashlib over
  // {"model":"c","provider":"anthropic","settings":{"max_output_tokens":5},"system":"s"}.
  EXPECT_EQ(prompt_content_hash(prompt), "sha256:a81ce6379fcfc6834f3b829d30d1100527460861c46886167c835d5d425bffef");
}

TEST(PromptContentHash, MemberOrderAndNumberSpellingDoNotMatter) {
  const PromptSpec first = parse_prompt_spec(PromptFileFormat::Json,
                                             R"({"provider": "google", "model": "g", "format": "generate_content",
          "body": {"contents": [], "generation_config": {"top_k": 2, "temperature": 1}}})");
  const PromptSpec second =
      parse_prompt_spec(PromptFileFormat::Yaml,
                        "model: g\nprovider: google\nbody:\n  generation_config:\n    temperature: 1.0\n    top_k: 2\n"
                        "  contents: []\nformat: generate_content\n");
  EXPECT_EQ(prompt_content_hash(first), prompt_content_hash(second));
}

TEST(PromptContentHash, HashedValueOfPortableMembers) {
  AuthoredPrompt authored;
  authored.provider = drune::parse_provider_name("openai");
  authored.model = "m";
  authored.settings = PortableSettings{};
  authored.settings->temperature = std::numeric_limits<double>::infinity();
  authored.settings->seed = -5;
  authored.messages = std::vector<PortableMessage>{
      {PortableRole::User, PortableContent(std::vector<ContentBlock>{
                               TextBlock{"a\nb"}, ImageBlock{BlockSource(std::string("${media:photo}"))},
                               DocumentBlock{BlockSource(MediaSource(UrlMedia{"https://x/y.pdf", std::nullopt}))}})}};
  EXPECT_EQ(write_canonical_json(record::write_value(authored)),
            R"({"messages":[{"content":[{"text":"a\nb","type":"text"},{"source":"${media:photo}","type":"image"},)"
            R"({"source":{"type":"url","url":"https://x/y.pdf"},"type":"document"}],"role":"user"}],)"
            R"("model":"m","provider":"openai","settings":{"seed":-5,"temperature":null}})");
  authored.settings = PortableSettings{};
  authored.messages.reset();
  EXPECT_EQ(write_canonical_json(record::write_value(authored)), R"({"model":"m","provider":"openai","settings":{}})");
}

TEST(PromptContentHash, NonFiniteYamlSettingsHashAsTheSameJsonValue) {
  yaml::DocumentStream stream(
      "provider: openai\nmodel: m\nsettings:\n  temperature: .inf\n  top_p: -.Inf\n  presence_penalty: .NaN\n");
  const AuthoredPrompt from_yaml =
      record::read_from_yaml<AuthoredPrompt>(*stream.next(), record::YamlScalars::AsWritten);
  const Json value = {{"provider", "openai"},
                      {"model", "m"},
                      {"settings",
                       {{"temperature", std::numeric_limits<double>::infinity()},
                        {"top_p", -std::numeric_limits<double>::infinity()},
                        {"presence_penalty", std::numeric_limits<double>::quiet_NaN()}}}};
  const AuthoredPrompt from_json = record::read_from_value<AuthoredPrompt>(value);
  const std::string hashed = write_canonical_json(record::write_value(from_yaml));
  EXPECT_EQ(hashed, write_canonical_json(record::write_value(from_json)));
  EXPECT_EQ(
      hashed,
      R"({"model":"m","provider":"openai","settings":{"presence_penalty":null,"temperature":null,"top_p":null}})");
}

TEST(PromptToSpec, NativeFormWhenTheAuthoredFormIsGone) {
  PromptSpec prompt = parse_prompt_spec(PromptFileFormat::Json,
                                        R"({"provider": "anthropic", "model": "claude", "format": "messages",
          "body": {"max_tokens": 5, "messages": []}})");
  EXPECT_EQ(prompt_to_spec(prompt), *prompt.authored);
  prompt.authored.reset();
  const AuthoredPrompt native = prompt_to_spec(prompt);
  EXPECT_EQ(native.format, PromptFormat::Messages);
  EXPECT_EQ(native.model, "claude");
  EXPECT_EQ(native.provider, drune::parse_provider_name("anthropic"));
  ASSERT_TRUE(native.body.has_value());
  EXPECT_FALSE(native.body->contains("model"));
  EXPECT_EQ(native.body->at("max_tokens"), 5);
  // The written form validates back to the same request.
  EXPECT_EQ(validate_prompt(native).request, prompt.request);
}

}  // namespace
}  // namespace velk::spec
