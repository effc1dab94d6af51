// Repeated member names survive only in JSON text and buffered values (a
// parsed value keeps one of them); the readers refuse the second one.

#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/kinds/experiment_spec.hpp"
#include "spec/kinds/operator_spec.hpp"
#include "spec/kinds/source_spec.hpp"
#include "spec/kinds/trigger_spec.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::Input;
using velk::testing::message_of;

TEST(RepeatedMembers, TheSecondOneIsRefused) {
  EXPECT_EQ(message_of<TriggerSpec>(Input::Text, R"({"description": null, "kind": 1, "description": "d"})"),
            "duplicate field `description`");
  EXPECT_EQ(message_of<TriggerSpec>(Input::Text, R"({"kind": "schedule", "cron": "a", "kind": "schedule"})"),
            "duplicate field `kind`");
  EXPECT_EQ(message_of<TriggerSpec>(Input::Text, R"({"kind": "schedule", "cron": "a", "cron": "b"})"),
            "duplicate field `cron`");
  EXPECT_EQ(message_of<OperatorSpec>(Input::Text, R"({"budget": null, "budget": {}, "kind": "notify"})"),
            "duplicate field `budget`");
  EXPECT_EQ(message_of<OperatorSpec>(Input::Text, R"({"kind": "http", "method": "get", "url": "u", "url": "v"})"),
            "duplicate field `url`");
  EXPECT_EQ(message_of<RunKind>(Input::Text, R"({"type": "external", "value": "a", "value": "b"})"),
            "duplicate field `value`");
  EXPECT_EQ(message_of<RunKind>(Input::Text, R"({"value": "a", "type": "external", "type": "external"})"),
            "duplicate field `type`");
  EXPECT_EQ(message_of<ExperimentSpec>(Input::Text, R"({"description": null, "description": null})"),
            "duplicate field `description`");
  EXPECT_EQ(message_of<SourceSpec>(
                Input::Text,
                R"({"source": {"kind": "logs", "connection": {"vendor": "loki", "endpoint": "a", "endpoint": "b"}}})"),
            "duplicate field `endpoint`");
  EXPECT_EQ(message_of<SourceAuth>(Input::Text, R"({"scheme": "env", "scheme": "env", "env": "A"})"),
            "duplicate field `scheme`");
}

TEST(RepeatedMembers, HeadersKeepTheLastValue) {
  const OperatorSpec spec = record::read_from_text<OperatorSpec>(
      R"({"kind": "http", "method": "get", "url": "u", "headers": {"X-A": "1", "X-A": "2"}})");
  EXPECT_EQ(std::get<HttpAction>(spec.action).headers, (std::map<std::string, std::string>{{"X-A", "2"}}));
}

}  // namespace
}  // namespace velk::spec
