// Which error a failed InsertBatch call shows, and whether it is tried again.

#include "gandrel/errors/attempt_error.hpp"

#include <google/rpc/error_details.pb.h>
#include <google/rpc/status.pb.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gandrel/errors/status_details.hpp"

namespace velk::gandrel {
namespace {

constexpr std::string_view kInfoUrl = "type.googleapis.com/google.rpc.ErrorInfo";

struct Detail {
  std::string type_url;
  std::string value;
};

std::string error_info(std::string reason, std::map<std::string, std::string> metadata = {},
                       std::string domain = "gandrel") {
  google::rpc::ErrorInfo info;
  info.set_reason(std::move(reason));
  info.set_domain(std::move(domain));
  for (auto& [key, value] : metadata) (*info.mutable_metadata())[key] = value;
  return info.SerializeAsString();
}

std::string status_with(const std::vector<Detail>& details) {
  google::rpc::Status status;
  status.set_code(3);
  status.set_message("the embedded message");
  for (const Detail& detail : details) {
    google::protobuf::Any* any = status.add_details();
    any->set_type_url(detail.type_url);
    any->set_value(detail.value);
  }
  return status.SerializeAsString();
}

const std::string kBusyBody =
    R"({"code": "VELK_ZORV_429_INGEST_BUSY", "detail": "busy",
        "details": {"variant": "ingest_busy", "data": {"table": "ops.events"}}})";

TEST(ClassifyAttemptFailure, TheFirstSourceThatYieldsAnErrorDecidesAndTheCodeDecidesTheRetry) {
  struct Case {
    std::string name;
    FailedCall call;
    std::string text;  // the error's text form
    Json details;      // null: not compared
    bool retryable;
    bool refresh;
  };
  const std::string validation = error_info("VELK_SPEC_400_VALIDATION", {{"field", "table"}});
  const Case cases[] = {
      {"busy stays busy over Unavailable",
       {14, "m", "", kBusyBody},
       "ingest writer busy: ops.events",
       nullptr,
       true,
       false},
      {"another code over Unavailable is the transport error",
       {14, "m", "", R"({"code": "VELK_SPEC_400_VALIDATION", "detail": "no"})"},
       "[VELK_SERVER_503_SERVICE_UNAVAILABLE] gandrel ingest transport unavailable before batch ACK",
       Json{{"stage", "unary ingest transport failed before ACK"}},
       true,
       false},
      {"cancelled",
       {1, "m", "", std::nullopt},
       "[VELK_SERVER_503_SERVICE_UNAVAILABLE] gandrel ingest transport "
       "unavailable before batch ACK",
       nullptr,
       true,
       false},
      {"unknown",
       {2, "m", "", std::nullopt},
       "[VELK_SERVER_503_SERVICE_UNAVAILABLE] gandrel ingest transport "
       "unavailable before batch ACK",
       nullptr,
       true,
       false},
      {"deadline",
       {4, "m", "", std::nullopt},
       "[VELK_SERVER_503_SERVICE_UNAVAILABLE] gandrel ingest transport "
       "unavailable before batch ACK",
       nullptr,
       true,
       false},
      {"a trailer that is not JSON gives way to the ErrorInfo",
       {3, "bad table", status_with({{std::string(kInfoUrl), validation}}), "\xff not json"},
       "[VELK_SPEC_400_VALIDATION] bad table",
       Json{{"field", "table"}},
       false,
       false},
      {"the first ErrorInfo that decodes is used",
       {3, "m",
        status_with({{std::string(kInfoUrl),
                      "\x0a\x05"
                      "ab"},
                     {std::string(kInfoUrl), validation},
                     {std::string(kInfoUrl), error_info("VELK_SPEC_500_INTERNAL")}}),
        std::nullopt},
       "[VELK_SPEC_400_VALIDATION] m",
       nullptr,
       false,
       false},
      {"a type URL that differs in one character is passed over",
       {3, "plain", status_with({{"type.googleapis.com/google.rpc.ErrorInfO", validation}}), std::nullopt},
       "[VELK_SPEC_500_INTERNAL] plain",
       Json::object(),
       false,
       false},
      {"an empty metadata map gives empty details, without the domain",
       {9, "m", status_with({{std::string(kInfoUrl), error_info("VELK_SPEC_400_VALIDATION")}}), std::nullopt},
       "[VELK_SPEC_400_VALIDATION] m",
       Json::object(),
       false,
       false},
      {"busy through an ErrorInfo is retried",
       {8, "m", status_with({{std::string(kInfoUrl), error_info("VELK_ZORV_429_INGEST_BUSY")}}), std::nullopt},
       "",
       nullptr,
       true,
       false},
      {"Unauthenticated without trailers asks for a refresh",
       {16, "who", "", std::nullopt},
       "[VELK_SPEC_500_INTERNAL] who",
       Json::object(),
       false,
       true},
      {"Internal without trailers",
       {13, "boom", "", std::nullopt},
       "[VELK_SPEC_500_INTERNAL] boom",
       Json::object(),
       false,
       false},
      {"details that are no Status",
       {3, "x", "\x0a\xff\xff", std::nullopt},
       "[VELK_SPEC_500_INTERNAL] x",
       nullptr,
       false,
       false},
  };
  for (const Case& c : cases) {
    const AttemptError classified = classify_attempt_failure(c.call);
    if (!c.text.empty()) {
      EXPECT_EQ(classified.error.text(), c.text) << c.name;
    }
    if (!c.details.is_null()) {
      EXPECT_EQ(classified.error.details(), c.details) << c.name;
    }
    EXPECT_EQ(classified.retryable, c.retryable) << c.name;
    EXPECT_EQ(classified.refresh_credentials, c.refresh) << c.name;
  }
}

TEST(ClassifyAttemptFailure, AServiceErrorKeepsItsFormAndIsFinal) {
  const FailedCall call{5, "m", "",
                        R"({"code": "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", "detail": "x",
                            "details": {"variant": "table_not_found", "data": {"table": "ops.events"}}})"};
  const AttemptError classified = classify_attempt_failure(call);
  ASSERT_NE(classified.error.gandrel_error(), nullptr);
  EXPECT_EQ(classified.error.text(), "gandrel table not found: ops.events");
  EXPECT_FALSE(classified.retryable);
  EXPECT_FALSE(classified.refresh_credentials);
}

TEST(FirstErrorInfo, EveryMetadataEntryBecomesATextMember) {
  const auto found = first_error_info(
      status_with({{"other", "x"}, {std::string(kInfoUrl), error_info("R", {{"a", "1"}, {"b", "two"}})}}));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->reason, "R");
  // In no particular order.
  EXPECT_EQ(found->metadata.size(), 2u);
  EXPECT_EQ(found->metadata.at("a"), "1");
  EXPECT_EQ(found->metadata.at("b"), "two");
}

TEST(FirstErrorInfo, NestingDeeperThanTheLimitIsNoStatus) {
  // Groups inside groups of an unknown field, 200 deep.
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += '\x23';  // field 4, start group
  for (int i = 0; i < 200; ++i) deep += '\x24';  // field 4, end group
  EXPECT_FALSE(first_error_info(deep).has_value());
  EXPECT_FALSE(first_error_info("\x1a\x7f").has_value()) << "a length past the end";
}

// A detail whose type URL is not UTF-8 makes protobuf refuse the whole
// status, and protobuf logs that refusal itself; the caller sees only velk's
// error.
TEST(FirstErrorInfo, ATypeUrlThatIsNotUtf8IsRefusedWithoutProtobufsOwnLog) {
  const std::string not_utf8_detail = "\x1a\x04\x0a\x02\xff\xfe";  // details { type_url: FF FE }
  const std::string details =
      status_with({{std::string(kInfoUrl), error_info("VELK_SPEC_400_VALIDATION")}}) + not_utf8_detail;
  ::testing::internal::CaptureStderr();
  const std::optional<ErrorInfoDetail> found = first_error_info(details);
  const AttemptError classified = classify_attempt_failure({3, "bad table", details, std::nullopt});
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(found.has_value());
  EXPECT_EQ(classified.error.text(), "[VELK_SPEC_500_INTERNAL] bad table");
  EXPECT_EQ(printed, "");
}

TEST(TransportUnavailableError, NamesItsStage) {
  const spec::VelkError error = transport_unavailable_error("authentication");
  EXPECT_EQ(spec::error_code_str(error), "VELK_SERVER_503_SERVICE_UNAVAILABLE");
  EXPECT_EQ(error.message(), "gandrel ingest transport unavailable before batch ACK");
  EXPECT_EQ(error.details(), Json({{"stage", "authentication"}}));
}

}  // namespace
}  // namespace velk::gandrel
