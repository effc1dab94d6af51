#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/prompt/portable_message.hpp"

namespace velk::spec {
namespace {

std::string messages_failure(const Json& value) {
  try {
    const auto messages = record::read_from_value<std::optional<std::vector<PortableMessage>>>(value);
    return messages ? "read " + std::to_string(messages->size()) : "absent";
  } catch (const ReadError& error) {
    return error.what();
  }
}

TEST(PromptMessages, ListsAndRefusals) {
  const std::pair<Json, std::string> cases[] = {
      {Json(nullptr), "absent"},
      {Json::array(), "read 0"},
      {Json::parse(
           R"([{"role": "user", "content": "hi"}, ["assistant", []], {"content": "x", "role": {"user": null}}])"),
       "read 3"},
      {Json::object(), "invalid type: map, expected a sequence"},
      {Json::parse(R"(["hi"])"), "invalid type: string \"hi\", expected struct PortableMessage"},
      {Json::parse(R"([{"role": "system", "content": "x"}])"),
       "unknown variant `system`, expected `user` or `assistant`"},
      {Json::parse(R"([{}])"), "missing field `role`"},
      {Json::parse(R"([{"role": "user"}])"), "missing field `content`"},
      {Json::parse(R"([["user"]])"), "invalid length 1, expected struct PortableMessage with 2 elements"},
      {Json::parse(R"([["user", "a", "b"]])"), "invalid length 3, expected fewer elements in array"},
      {Json::parse(R"([{"role": "user", "content": 5}])"),
       "data did not match any variant of untagged enum PortableContent"},
      {Json::parse(R"([{"role": "user", "content": "x", "name": "n"}])"),
       "unknown field `name`, expected `role` or `content`"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(messages_failure(value), expected) << value.dump();
  }
}

}  // namespace
}  // namespace velk::spec
