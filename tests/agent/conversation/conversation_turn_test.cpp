#include "agent/conversation/conversation_turn.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"

namespace velk::agent {
namespace {

struct TurnCase {
  std::string input;
  // The compact JSON the read turn writes back, or "refused: " and the
  // reader's message.
  std::string outcome;
};

template <typename Read, typename Write>
std::string turn_outcome_of(const std::string& input, Read read, Write write) {
  try {
    return write(read(Json::parse(input))).dump();
  } catch (const ReadError& error) {
    return "refused: " + std::string(error.what());
  }
}

std::string turn_outcome(const std::string& input) {
  return turn_outcome_of(input, conversation_turn_from_json_value, conversation_turn_to_json_value);
}

std::string conversation_outcome(const std::string& input) {
  return turn_outcome_of(input, conversation_from_json_value, conversation_to_json_value);
}

TEST(ConversationTurn, ReadsEachKindAndWritesTheTypeFirst) {
  const std::vector<TurnCase> cases = {
      {R"({"type":"user","content":"hi"})", R"({"type":"user","content":"hi"})"},
      {R"({"content":"hi","type":"user"})", R"({"type":"user","content":"hi"})"},
      {R"({"type":"system","content":""})", R"({"type":"system","content":""})"},
      {R"({"type":"user","content":"x","extra":1})", R"({"type":"user","content":"x"})"},
      {R"(["system","be brief"])", R"({"type":"system","content":"be brief"})"},
      {R"(["tool_result","c1",false,{"b":1,"a":2}])",
       R"({"type":"tool_result","call_id":"c1","ok":false,"content":{"b":1,"a":2}})"},
      {R"({"content":null,"ok":true,"call_id":"c","type":"tool_result"})",
       R"({"type":"tool_result","call_id":"c","ok":true,"content":null})"},
      {R"({"type":"tool_result","call_id":"c","ok":true,"content":"s"})",
       R"({"type":"tool_result","call_id":"c","ok":true,"content":"s"})"},
      {R"({"type":"tool_result","call_id":"c","ok":true,"content":[[1,[]],{}]})",
       R"({"type":"tool_result","call_id":"c","ok":true,"content":[[1,[]],{}]})"},
      {R"({"type":"assistant","message":"just text"})", R"({"type":"assistant","message":"just text"})"},
      {R"({"type":"assistant","message":42})", R"({"type":"assistant","message":42})"},
      {R"({"type":"assistant","message":null})", R"({"type":"assistant","message":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(turn_outcome(c.input), c.outcome) << c.input;
}

TEST(ConversationTurn, RefusesWithTheReadersMessages) {
  const std::string kinds = "`system`, `user`, `assistant`, `tool_result`";
  const std::vector<TurnCase> cases = {
      {R"({})", "refused: missing field `type`"},
      {R"({"content":"x"})", "refused: missing field `type`"},
      {R"([])", "refused: missing field `type`"},
      {R"({"type":"System","content":"x"})", "refused: unknown variant `System`, expected one of " + kinds},
      {R"(["tool","x"])", "refused: unknown variant `tool`, expected one of " + kinds},
      {R"({"type":5})", "refused: invalid type: integer `5`, expected variant identifier"},
      {R"({"type":null,"content":"x"})", "refused: invalid type: null, expected variant identifier"},
      {R"(5)", "refused: invalid type: integer `5`, expected internally tagged enum ConversationTurn"},
      {R"("user")", R"(refused: invalid type: string "user", expected internally tagged enum ConversationTurn)"},
      {R"(null)", "refused: invalid type: null, expected internally tagged enum ConversationTurn"},
      {R"({"type":"user"})", "refused: missing field `content`"},
      {R"({"type":"assistant"})", "refused: missing field `message`"},
      {R"({"type":"tool_result","call_id":"c","content":1})", "refused: missing field `ok`"},
      {R"({"type":"tool_result","ok":true,"content":1})", "refused: missing field `call_id`"},
      {R"({"type":"tool_result","call_id":"c","ok":true})", "refused: missing field `content`"},
      {R"({"type":"tool_result","call_id":"c","ok":"true","content":1})",
       R"(refused: invalid type: string "true", expected a boolean)"},
      {R"({"type":"tool_result","call_id":"c","ok":1,"content":1})",
       "refused: invalid type: integer `1`, expected a boolean"},
      {R"({"type":"tool_result","call_id":7,"ok":true,"content":1})",
       "refused: invalid type: integer `7`, expected a string"},
      {R"({"type":"user","content":["a"]})", "refused: invalid type: sequence, expected a string"},
      {R"(["user"])", "refused: invalid length 0, expected struct variant ConversationTurn::User with 1 element"},
      {R"(["system"])", "refused: invalid length 0, expected struct variant ConversationTurn::System with 1 element"},
      {R"(["assistant"])",
       "refused: invalid length 0, expected struct variant ConversationTurn::Assistant with 1 element"},
      {R"(["tool_result","c",true])",
       "refused: invalid length 2, expected struct variant ConversationTurn::ToolResult with 3 elements"},
      {R"(["user","a","b"])", "refused: invalid length 2, expected 1 element in sequence"},
  };
  for (const auto& c : cases) EXPECT_EQ(turn_outcome(c.input), c.outcome) << c.input;
}

// The class an assistant message is read into.
std::string message_class(const std::string& message) {
  const auto turn = conversation_turn_from_json_value(Json::parse(R"({"type":"assistant","message":)" + message + "}"));
  const auto& read = std::get<AssistantTurn>(turn).message;
  const char* const names[] = {"chat", "anthropic", "gemini", "responses", "raw"};
  return names[read.index()];
}

TEST(ConversationTurn, AnAssistantMessageTakesTheFirstProviderFormThatReadsIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"role":"assistant","content":"hi"})", "chat"},
      {R"({"role":"assistant","content":[{"type":"text","text":"hi"}]})", "anthropic"},
      {R"({"role":"model","parts":[{"text":"hi"}]})", "gemini"},
      {R"([{"type":"message","role":"assistant","content":[{"type":"output_text","text":"hi"}]}])", "responses"},
      {R"([])", "responses"},
      {R"([1,2])", "raw"},
      {R"("text")", "raw"},
      {R"(2.5)", "raw"},
      {R"({"role":"assistant","content":[{"type":"text","text":"hi"}],"extra":1})", "chat"},
      {R"({"z":1,"a":[true,null]})", "raw"},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(message_class(message), expected) << message;
}

TEST(ConversationTurn, AChatMessageOfTheAnthropicShapeWritesBackTheSameJson) {
  const std::string as_text = R"({"type":"assistant","message":{"role":"assistant","content":"hi"}})";
  EXPECT_EQ(turn_outcome(as_text), as_text);
  const std::string as_blocks =
      R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"hi"}]}})";
  EXPECT_EQ(turn_outcome(as_blocks), as_blocks);
  const std::string raw = R"({"type":"assistant","message":{"z":1,"a":[true,null,1.5]}})";
  EXPECT_EQ(turn_outcome(raw), raw);
}

TEST(ConversationTurn, RolesFollowTheKinds) {
  EXPECT_EQ(conversation_turn_role(SystemTurn{"s"}), Role::System);
  EXPECT_EQ(conversation_turn_role(UserTurn{"u"}), Role::User);
  EXPECT_EQ(conversation_turn_role(AssistantTurn{}), Role::Assistant);
  EXPECT_EQ(conversation_turn_role(ToolResultTurn{"c", true, Json()}), Role::Tool);
  EXPECT_EQ(role_text(Role::Assistant), "assistant");
  EXPECT_EQ(role_text(Role::Tool), "tool");
  EXPECT_EQ(role_name(Role::Tool), "Tool");
}

TEST(Conversation, ReadsTheTurnsList) {
  const std::vector<TurnCase> cases = {
      {R"({"turns":[]})", R"({"turns":[]})"},
      {R"({"turns":[],"more":1})", R"({"turns":[]})"},
      {R"([[]])", R"({"turns":[]})"},
      {R"([[{"type":"user","content":"a"}]])", R"({"turns":[{"type":"user","content":"a"}]})"},
      {R"({})", "refused: missing field `turns`"},
      {R"([])", "refused: invalid length 0, expected struct Conversation with 1 element"},
      {R"([[],[]])", "refused: invalid length 2, expected fewer elements in array"},
      {R"("turns")", R"(refused: invalid type: string "turns", expected struct Conversation)"},
      {R"(null)", "refused: invalid type: null, expected struct Conversation"},
      {R"({"turns":{}})", "refused: invalid type: map, expected a sequence"},
      {R"({"turns":null})", "refused: invalid type: null, expected a sequence"},
      {R"({"turns":[{"type":"user","content":"a"},5,{}]})",
       "refused: invalid type: integer `5`, expected internally tagged enum ConversationTurn"},
  };
  for (const auto& c : cases) EXPECT_EQ(conversation_outcome(c.input), c.outcome) << c.input;
}

TEST(Conversation, WritingAndReadingAgainKeepsEveryTurn) {
  const Json written = Json::parse(R"({"turns":[
      {"type":"system","content":"be brief"},
      {"type":"user","content":"line\nbreak \u00e9"},
      {"type":"assistant","message":{"role":"assistant","content":"calling","tool_calls":[{"id":"c1","type":"function","function":{"name":"f","arguments":"{}"}}]}},
      {"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"hi"}]}},
      {"type":"assistant","message":{"role":"model","parts":[{"text":"hi"}]}},
      {"type":"assistant","message":[{"type":"function_call","call_id":"c2","name":"f","arguments":"{}"}]},
      {"type":"assistant","message":{"z":[1,{"b":2,"a":3}]}},
      {"type":"tool_result","call_id":"c1","ok":false,"content":{"code":"DRUNE_TOOL_500_CALL","error":"x"}},
      {"type":"tool_result","call_id":"c2","ok":true,"content":[null,"s",1.25]}
  ]})");
  const Conversation read = conversation_from_json_value(written);
  ASSERT_EQ(read.turns.size(), 9u);
  const Json again = conversation_to_json_value(read);
  EXPECT_EQ(conversation_from_json_value(again), read);
  EXPECT_EQ(conversation_to_json_value(conversation_from_json_value(again)).dump(), again.dump());
  // The messages that no provider form changes come back as they were given.
  for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u}) {
    EXPECT_EQ(again["turns"][i].dump(), written["turns"][i].dump()) << i;
  }
}

// Reads the body of a turn of the kind `role` stands for, as the union's
// reader does once it has the kind.
ConversationTurn conversation_turn_body_from_buffered(Role role, const record::Content& body) {
  const auto& variant = describe(record::Tag<ConversationTurn>{}).variants.at(static_cast<std::size_t>(role));
  record::BufferedSource source(body, record::Form::Buffered, record::kJsonFlavour);
  ConversationTurn turn;
  variant.read(source, &turn, variant);
  return turn;
}

std::string turn_body_outcome(Role role, record::Content body) {
  try {
    return conversation_turn_to_json_value(conversation_turn_body_from_buffered(role, body)).dump();
  } catch (const ReadError& error) {
    return "refused: " + std::string(error.what());
  }
}

TEST(ConversationTurnBody, ABodyThatIsNeitherAMapNorASequenceIsRefusedByKind) {
  using record::Content;
  struct BodyCase {
    Role role;
    Content body;
    std::string outcome;
  };
  const std::vector<BodyCase> cases = {
      {Role::User, Content(nullptr), "refused: invalid type: null, expected struct variant ConversationTurn::User"},
      {Role::System, Content(true),
       "refused: invalid type: boolean `true`, expected struct variant ConversationTurn::System"},
      {Role::Assistant, Content(std::uint64_t{18446744073709551615u}),
       "refused: invalid type: integer `18446744073709551615`, expected struct variant ConversationTurn::Assistant"},
      {Role::Tool, Content(std::int64_t{-3}),
       "refused: invalid type: integer `-3`, expected struct variant ConversationTurn::ToolResult"},
      {Role::User, Content(0.10000000149011612),
       "refused: invalid type: floating point `0.10000000149011612`, expected struct variant ConversationTurn::User"},
      {Role::System, Content(2.0),
       "refused: invalid type: floating point `2.0`, expected struct variant ConversationTurn::System"},
      {Role::Tool, Content(std::string("\xF0\x9F\x98\x80")),
       "refused: invalid type: string \"\xF0\x9F\x98\x80\", expected struct variant ConversationTurn::ToolResult"},
      {Role::Assistant, Content(std::string("a\"b")),
       "refused: invalid type: string \"a\\\"b\", expected struct variant ConversationTurn::Assistant"},
      {Role::User, Content(Content::Bytes{"secret"}),
       "refused: invalid type: byte array, expected struct variant ConversationTurn::User"},
  };
  for (const auto& c : cases) EXPECT_EQ(turn_body_outcome(c.role, c.body), c.outcome) << c.outcome;
}

TEST(ConversationTurnBody, MapsAndSequencesGoOnToTheKindsOwnForms) {
  using record::Content;
  const Content empty_map(Content::Entries{});
  const Content empty_sequence(Content::Sequence{});
  EXPECT_EQ(turn_body_outcome(Role::User, empty_map), "refused: missing field `content`");
  EXPECT_EQ(turn_body_outcome(Role::Tool, empty_map), "refused: missing field `call_id`");
  EXPECT_EQ(turn_body_outcome(Role::Assistant, empty_sequence),
            "refused: invalid length 0, expected struct variant ConversationTurn::Assistant with 1 element");
  Content::Entries user;
  user.emplace_back(Content(std::string("content")), Content(std::string("hi")));
  EXPECT_EQ(turn_body_outcome(Role::User, Content(user)), R"({"type":"user","content":"hi"})");
  const Content tool(Content::Sequence{Content(std::string("c")), Content(false), Content(Content::Sequence{})});
  EXPECT_EQ(turn_body_outcome(Role::Tool, tool), R"({"type":"tool_result","call_id":"c","ok":false,"content":[]})");
  const Content message(Content::Sequence{Content(std::string("text"))});
  EXPECT_EQ(turn_body_outcome(Role::Assistant, message), R"({"type":"assistant","message":"text"})");
}

}  // namespace
}  // namespace velk::agent
