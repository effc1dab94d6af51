#pragma once

// Requests handed in from Python reach the record readers as a parsed JSON
// value: an envelope whose `provider` comes first is read on the value path,
// one whose `body` comes first holds the body as a buffered value. These
// helpers read a body both ways and compare the outcome with a table.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "drune/envelope/provider_request.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune::intake_testing {

// One body and what reading it gives: "read" or the reader's message, the
// same on both paths unless `from_buffered` names the buffered outcome.
struct IntakeCase {
  std::string body;
  std::string outcome;
  std::string from_buffered = {};
};

inline std::string intake_outcome(std::string_view kind, std::string_view body, bool body_first) {
  const std::string kind_member = "\"provider\":\"" + std::string(kind) + "\"";
  const std::string body_member = "\"body\":" + std::string(body);
  const std::string text =
      body_first ? "{" + body_member + "," + kind_member + "}" : "{" + kind_member + "," + body_member + "}";
  return velk::testing::outcome_of([&] { provider_request_from_json_value(Json::parse(text)); },
                                   velk::testing::Place::Dropped);
}

// The same body handed straight to the body reader of one route.
inline std::string intake_body_outcome(std::string_view kind, std::string_view body, bool buffered) {
  const ProviderRequestKind request_kind = provider_request_kind_from_str(kind);
  return velk::testing::outcome_of(
      [&] {
        const Json value = Json::parse(body);
        if (buffered) {
          read_provider_request_body_buffered(request_kind, record::content_from_json(value));
        } else {
          read_provider_request_body_value(request_kind, value);
        }
      },
      velk::testing::Place::Dropped);
}

inline void expect_intake(std::string_view kind, const std::vector<IntakeCase>& cases) {
  for (const IntakeCase& item : cases) {
    const std::string& buffered = item.from_buffered.empty() ? item.outcome : item.from_buffered;
    EXPECT_EQ(intake_outcome(kind, item.body, false), item.outcome) << "value path: " << item.body;
    EXPECT_EQ(intake_outcome(kind, item.body, true), buffered) << "buffered path: " << item.body;
    EXPECT_EQ(intake_body_outcome(kind, item.body, false), item.outcome) << "value body reader: " << item.body;
    EXPECT_EQ(intake_body_outcome(kind, item.body, true), buffered) << "buffered body reader: " << item.body;
  }
}

// The compact body written back after reading it on the value path.
inline std::string intake_written_body(std::string_view kind, std::string_view body) {
  const Json envelope = Json::parse("{\"provider\":\"" + std::string(kind) + "\",\"body\":" + std::string(body) + "}");
  return provider_request_to_json_value(provider_request_from_json_value(envelope)).at("body").dump();
}

// One piece of a message builder (a content part, block or Google part),
// read from a parsed value: "read" or the reader's message.
template <class Piece>
std::string builder_piece_outcome(std::string_view text) {
  return velk::testing::outcome_of([&] { record::read_from_value<Piece>(Json::parse(text)); },
                                   velk::testing::Place::Dropped);
}

}  // namespace velk::drune::intake_testing
