#include "agent/session_turn.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/session_store.hpp"
#include "base/record/record.hpp"
#include "base/runtime/shared_runtime.hpp"

namespace velk::agent {
namespace {

std::string session_turn_read(const std::string& text) {
  try {
    return record::write_text(record::read_from_text<SessionTurn>(text));
  } catch (const std::exception& error) {
    return std::string("error: ") + error.what();
  }
}

TEST(SessionTurn, JsonFormReadAndWritten) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"role":"user","content":"hi"})", R"({"role":"user","content":"hi","call_id":null})"},
      {R"({"content":"r","call_id":"c1","role":"tool","extra":1})", R"({"role":"tool","content":"r","call_id":"c1"})"},
      {R"({"role":"system","content":"s","call_id":null})", R"({"role":"system","content":"s","call_id":null})"},
      {R"(["assistant","a",null])", R"({"role":"assistant","content":"a","call_id":null})"},
      {R"(["tool","r","c2"])", R"({"role":"tool","content":"r","call_id":"c2"})"},
      {R"(["user","a"])", "error: invalid length 2, expected struct SessionTurn with 3 elements at line 1 column 12"},
      {R"({"role":"User","content":"x"})",
       "error: unknown variant `User`, expected one of `system`, `user`, `assistant`, `tool` at line 1 column 14"},
      {R"({"content":"x"})", "error: missing field `role` at line 1 column 15"},
      {R"({"role":"user","role":"user","content":"x"})", "error: duplicate field `role` at line 1 column 21"},
      {R"("user")", "error: invalid type: string \"user\", expected struct SessionTurn at line 1 column 6"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(session_turn_read(text), expected) << text;
}

TEST(NoopSessionStore, AnswersNothingAndKeepsNothing) {
  NoopSessionStore store;
  runtime::Runtime& runtime = runtime::shared_runtime();
  runtime::block_on(runtime, store.append("s1", SessionTurn{Role::User, "hi", std::nullopt}));
  EXPECT_TRUE(runtime::block_on(runtime, store.recent("s1", 50)).empty());
}

}  // namespace
}  // namespace velk::agent
