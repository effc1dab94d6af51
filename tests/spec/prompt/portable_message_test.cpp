#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "spec/prompt/portable_message.hpp"
#include "support/read_outcome.hpp"
#include "support/value_reader.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::kRead;
using velk::testing::read_value;

constexpr char kNoContent[] = "data did not match any variant of untagged enum PortableContent";
constexpr std::string_view kFormats =
    "one of `chat_completion`, `responses`, `messages`, `generate_content`, `system_one`";

TEST(PortableReaders, RolesAndFormats) {
  EXPECT_EQ(record::read_from_value<PortableRole>("user"), PortableRole::User);
  EXPECT_EQ(record::read_from_value<PortableRole>(Json::parse(R"({"assistant": null})")), PortableRole::Assistant);
  EXPECT_EQ(record::read_from_value<std::optional<PromptFormat>>("messages"), PromptFormat::Messages);
  EXPECT_EQ(record::read_from_value<std::optional<PromptFormat>>(Json::parse(R"({"system_one": null})")),
            PromptFormat::SystemOne);
  EXPECT_EQ(record::read_from_value<std::optional<PromptFormat>>(nullptr), std::nullopt);

  expect_outcomes(read_value<PortableRole>,
                  {
                      {R"("User")", "unknown variant `User`, expected `user` or `assistant`"},
                      {R"("system")", "unknown variant `system`, expected `user` or `assistant`"},
                      {R"({"user": 1})", "invalid type: integer `1`, expected unit"},
                      {R"({"user": null, "assistant": null})", "invalid value: map, expected map with a single key"},
                      {"{}", "invalid value: map, expected map with a single key"},
                      {R"({"bot": null})", "unknown variant `bot`, expected `user` or `assistant`"},
                      {"0", "invalid type: integer `0`, expected string or map"},
                      {"null", "invalid type: null, expected string or map"},
                  });
  const std::string unknown_chat = "unknown variant `chat`, expected " + std::string(kFormats);
  expect_outcomes(read_value<std::optional<PromptFormat>>, {
                                                               {R"("chat")", unknown_chat},
                                                               {"[]", "invalid type: sequence, expected string or map"},
                                                           });
}

TEST(PortableReaders, ContentFormsAndBlocks) {
  EXPECT_EQ(record::read_from_value<PortableContent>(""), PortableContent(std::string()));
  EXPECT_EQ(record::read_from_value<PortableContent>(Json::array()), PortableContent(std::vector<ContentBlock>{}));
  const PortableContent blocks = record::read_from_value<PortableContent>(Json::parse(R"([
    {"type": "text", "text": "hi"},
    {"type": "image", "source": "${media:photo}"},
    {"source": {"detail": "high", "url": "https://x/a.png", "type": "url"}, "type": "image"},
    ["image", ["base64", "image/png", "AAAA"]],
    {"type": 2, "source": {"type": "file", "uri": "file-1", "mime_type": null, "title": "skipped"}}
  ])"));
  EXPECT_EQ(blocks, PortableContent(std::vector<ContentBlock>{
                        TextBlock{"hi"},
                        ImageBlock{std::string("${media:photo}")},
                        ImageBlock{MediaSource(UrlMedia{"https://x/a.png", std::nullopt})},
                        ImageBlock{MediaSource(Base64Media{"image/png", "AAAA"})},
                        DocumentBlock{MediaSource(FileMedia{"file-1", std::nullopt})},
                    }));
  // Read back from what the writers emit.
  EXPECT_EQ(record::read_from_value<PortableContent>(record::write_value(blocks)), blocks);

  expect_outcomes(read_value<PortableContent>,
                  {
                      {"5", kNoContent},
                      {"null", kNoContent},
                      {R"({"type": "text", "text": "hi"})", kNoContent},
                      // One malformed block fails the whole content, without its own message.
                      {R"([{"type": "text"}])", kNoContent},
                      {R"([{"type": "text", "text": "a", "source": "b"}])", kNoContent},
                      {R"([{"type": "image", "source": []}])", kNoContent},
                      {R"([{"type": "image", "source": {"type": "base64", "data": "AA"}}])", kNoContent},
                      {R"([{"type": 3, "text": "a"}])", kNoContent},
                      {R"([{"type": "Text", "text": "a"}])", kNoContent},
                  });
}

TEST(PortableReaders, Messages) {
  EXPECT_EQ(record::read_from_value<std::vector<PortableMessage>>(
                Json::parse(R"([{"role": "user", "content": "hi"}, ["assistant", []]])")),
            (std::vector<PortableMessage>{{PortableRole::User, std::string("hi")},
                                          {PortableRole::Assistant, std::vector<ContentBlock>{}}}));
  expect_outcomes(
      read_value<std::vector<PortableMessage>>,
      {
          {R"([{"content": "hi"}])", "missing field `role`"},
          {R"([{"role": "user"}])", "missing field `content`"},
          {R"([{"role": "user", "content": "hi", "name": "x"}])", "unknown field `name`, expected `role` or `content`"},
          {R"([["user"]])", "invalid length 1, expected struct PortableMessage with 2 elements"},
          {R"([{"role": "user", "content": 1}])", kNoContent},
          {R"([{"role": "user", "content": ""}])", kRead},
      });
}

}  // namespace
}  // namespace velk::spec
