#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "base/time/rfc3339_format.hpp"
#include "client/registry/card_list_records.hpp"
#include "client/registry/registration_reply.hpp"
#include "client/registry/stored_artifact_records.hpp"
#include "client/registry/upload_plan.hpp"
#include "client/registry/upload_planning.hpp"

namespace velk::client {
namespace {

constexpr std::string_view kUid = "01890a5d-ac96-774b-bcce-b302099a8057";
constexpr std::string_view kRef = R"({"kind":"Model","name":"churn","version":"1.0.0","space":"team"})";
constexpr std::string_view kUploadId = "vku_01890a5d-ac96-774b-bcce-b302099a8057";

// The reader's failure as text (message and position), or "read".
template <class Read>
std::string failure_of(Read read, const std::string& text) {
  try {
    read(text);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

// The failure's message alone, or "read".
template <class Read>
std::string message_of(Read read, const std::string& text) {
  try {
    read(text);
  } catch (const ReadError& error) {
    return error.message();
  }
  return "read";
}

std::string outcome(std::string_view members) {
  return R"({"card_ref":)" + std::string(kRef) + R"(,"spec_hash":"s1",)" + std::string(members) + "}";
}

std::string entry(std::string_view path, std::string_view upload_id, std::string_view rest) {
  return R"({"relative_path":")" + std::string(path) + R"(","upload_id":")" + std::string(upload_id) + "\"" +
         std::string(rest) + "}";
}

std::string reply_with_entry(const std::string& upload_entry) {
  return R"({"root":)" + std::string(kRef) + R"(,"outcomes":[],"upload_plans":[{"card_ref":)" + std::string(kRef) +
         R"(,"entries":[)" + upload_entry + "]}]}";
}

constexpr std::string_view kSinglePut = R"({"protocol":"single_put","data":{"put_url":"https://s/x","ttl_secs":900}})";

TEST(CreateCardResponseTest, ReadsTheObjectAndTheArrayFormAlike) {
  const std::string object = R"({"root":)" + std::string(kRef) + R"(,"outcomes":[],"upload_plans":[]})" + " \n";
  const CreateCardResponse read = read_create_card_response_json(object);
  EXPECT_EQ(read.root.name.text(), "churn");
  EXPECT_EQ(read.root.space->text(), "team");
  EXPECT_TRUE(read.outcomes.empty());
  EXPECT_TRUE(read.upload_plans.empty());
  const CreateCardResponse positional = read_create_card_response_json("[" + std::string(kRef) + ",[],[]]");
  EXPECT_EQ(positional.root, read.root);
}

TEST(CreateCardResponseTest, ReadsOutcomesAndUploadEntriesWithTheirPlans) {
  const std::string text = R"({"root":)" + std::string(kRef) + R"(,"outcomes":[)" +
                           outcome(R"("artifact_hash":null,"status":"pending","outcome":"idempotent_noop",)"
                                   R"("card_blob_uri":"s3://bucket/cards/1")") +
                           "," + outcome(R"("status":"active","outcome":"deduplicated")") +
                           R"(],"upload_plans":[{"card_ref":)" + std::string(kRef) + R"(,"entries":[)" +
                           entry("model/weights.bin", kUploadId, R"(,"plan":)" + std::string(kSinglePut)) + "]}]}";
  const CreateCardResponse read = read_create_card_response_json(text);
  ASSERT_EQ(read.outcomes.size(), 2u);
  EXPECT_EQ(read.outcomes[0].status, CardStatus::Pending);
  EXPECT_EQ(read.outcomes[0].outcome, RegistrationOutcomeKind::IdempotentNoop);
  EXPECT_EQ(read.outcomes[0].artifact_hash, std::nullopt);
  EXPECT_EQ(read.outcomes[0].card_blob_uri, "s3://bucket/cards/1");
  EXPECT_EQ(read.outcomes[1].outcome, RegistrationOutcomeKind::Deduplicated);
  EXPECT_EQ(read.outcomes[1].card_blob_uri, std::nullopt);
  ASSERT_EQ(read.upload_plans.size(), 1u);
  ASSERT_EQ(read.upload_plans[0].entries.size(), 1u);
  const CardUploadEntry& upload = read.upload_plans[0].entries[0];
  EXPECT_EQ(upload.relative_path, "model/weights.bin");
  EXPECT_EQ(upload.upload_id, kUploadId);
  EXPECT_EQ(upload.plan, UploadPlan(SinglePutPlan{"https://s/x", 900, {}}));
}

TEST(CreateCardResponseTest, RefusesFaultyRepliesNamingWhatIsWrong) {
  const std::string ref(kRef);
  const std::string single_put(kSinglePut);
  const std::pair<std::string, std::string> cases[] = {
      {R"({"root":)" + ref + R"(,"outcomes":[],"upload_plans":[],"warnings":[]})",
       "unknown field `warnings`, expected one of `root`, `outcomes`, `upload_plans`"},
      {"[" + ref + ",[]]", "invalid length 2, expected struct CreateCardResponse with 3 elements"},
      {"[" + ref + ",[],[],[]]", "trailing"},
      {R"({"root":)" + ref + R"(,"outcomes":[]})", "missing field `upload_plans`"},
      {R"({"root":)" + ref + R"(,"root":)" + ref + R"(,"outcomes":[],"upload_plans":[]})", "duplicate field `root`"},
      {"null", "invalid type: null, expected struct CreateCardResponse"},
      {R"({"root":)" + ref + R"(,"outcomes":null,"upload_plans":[]})", "invalid type: null, expected a sequence"},
      {R"({"root":)" + ref + R"(,"outcomes":[)" + outcome(R"("status":"active","outcome":"registered")") +
           R"(],"upload_plans":[]} {})",
       "trailing characters"},
      {R"({"root":)" + ref + R"(,"outcomes":[{"card_ref":)" + ref +
           R"(,"status":"active","outcome":"registered"}],)"
           R"("upload_plans":[]})",
       "missing field `spec_hash`"},
      {R"({"root":)" + ref + R"(,"outcomes":[)" + outcome(R"("status":"active","outcome":"Registered")") +
           R"(],"upload_plans":[]})",
       "unknown variant `Registered`, expected one of `registered`, `idempotent_noop`, `deduplicated`"},
      {R"({"root":)" + ref + R"(,"outcomes":[)" + outcome(R"("status":"active","outcome":"created")") +
           R"(],"upload_plans":[]})",
       "unknown variant `created`, expected one of `registered`, `idempotent_noop`, `deduplicated`"},
      {R"({"root":)" + ref + R"(,"outcomes":[)" + outcome(R"("status":"archived","outcome":"registered")") +
           R"(],"upload_plans":[]})",
       "unknown variant `archived`, expected one of `pending`, `active`, `deprecated`, `failed`, `expired`, "
       "`deleted`"},
      {R"({"root":)" + ref + R"(,"outcomes":[)" +
           outcome(R"("status":"active","outcome":"registered","card_blob_uri":"blob/cards/1")") +
           R"(],"upload_plans":[]})",
       R"(relative URL without a base: "blob/cards/1")"},
      {R"({"root":)" + ref + R"(,"outcomes":[)" + outcome(R"("status":"active","outcome":"registered","etag":"x")") +
           R"(],"upload_plans":[]})",
       "unknown field `etag`, expected one of `card_ref`, `spec_hash`, `artifact_hash`, `status`, `outcome`, "
       "`card_blob_uri`"},
      {R"({"root":)" + ref + R"(,"outcomes":[],"upload_plans":[{"card":)" + ref + R"(,"entries":[]}]})",
       "unknown field `card`, expected `card_ref` or `entries`"},
      {reply_with_entry(entry("../weights.bin", kUploadId, ",\"plan\":" + single_put)),
       "artifact path must not contain parent traversal"},
      {reply_with_entry(entry("/weights.bin", kUploadId, ",\"plan\":" + single_put)), "artifact path must be relative"},
      {reply_with_entry(entry("model\\\\weights.bin", kUploadId, ",\"plan\":" + single_put)),
       "artifact path must use forward slashes"},
      // The upload id is tested when it is met, before the missing plan.
      {reply_with_entry(entry("model/weights.bin", "vku_01890a5d-ac96-474b-bcce-b302099a8057", "")),
       "upload id body must be a valid UUIDv7"},
      {reply_with_entry(entry("model/weights.bin", "VKU_01890a5d-ac96-774b-bcce-b302099a8057", "")),
       "upload id must start with vku_"},
      {reply_with_entry(entry("model/weights.bin", kUploadId, "")), "missing field `plan`"},
      {reply_with_entry(entry("model/weights.bin", kUploadId, ",\"plan\":" + single_put + ",\"size\":1")),
       "unknown field `size`, expected one of `relative_path`, `upload_id`, `plan`"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string failure = message_of(read_create_card_response_json, text);
    EXPECT_NE(failure.find(expected), std::string::npos) << text << "\n" << failure;
  }
}

TEST(CreateCardResponseTest, AFailureCarriesThePlaceWhereReadingStopped) {
  const std::string text = "{\"root\":" + std::string(kRef) + ",\n\"outcomes\":[],\"upload_plans\":[],\"x\":1}";
  EXPECT_EQ(failure_of(read_create_card_response_json, text),
            "unknown field `x`, expected one of `root`, `outcomes`, `upload_plans` at line 2 column 35");
}

TEST(UploadPlanTest, ReadsEveryProtocolInEveryForm) {
  const std::pair<std::string_view, UploadPlan> cases[] = {
      {kSinglePut, SinglePutPlan{"https://s/x", 900, {}}},
      {R"({"data":{"put_url":"https://s/x","ttl_secs":900},"protocol":"single_put"})",
       SinglePutPlan{"https://s/x", 900, {}}},
      {R"(["single_put",{"put_url":"https://s/x","ttl_secs":900}])", SinglePutPlan{"https://s/x", 900, {}}},
      {R"({"protocol":{"single_put":null},"data":{"put_url":"u","ttl_secs":1,"required_headers":[)"
       R"({"name":"x-amz-acl","value":"private"},["Content-Type","a/b"]]}})",
       SinglePutPlan{"u", 1, {{"x-amz-acl", "private"}, {"Content-Type", "a/b"}}}},
      {R"({"note":1,"protocol":"local_fs","data":{"put_url":"/v1/local","ttl_secs":0,"extra":[1]},"more":{}})",
       LocalFsPlan{"/v1/local", 0}},
      {R"({"protocol":"multipart","data":{"part_count":4294967295,"part_size_bytes":18446744073709551615,)"
       R"("part_url_ttl_secs":60}})",
       MultipartPlan{4294967295u, 18446744073709551615u, 60, {}}},
      {R"({"protocol":"multipart","data":{"part_count":0,"part_size_bytes":0,"part_url_ttl_secs":0,)"
       R"("required_headers":[]}})",
       MultipartPlan{0, 0, 0, {}}},
      {R"({"data":{"sas_url":"https://a/b?sig","block_size_bytes":4,"block_count_planned":3},)"
       R"("protocol":"azure_block_blob"})",
       AzureBlockBlobPlan{"https://a/b?sig", 4, 3}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(read_upload_plan_json(text), expected) << text;
  }
}

TEST(UploadPlanTest, RefusesFaultyPlans) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"protocol":"single_put"})", "missing field `data`"},
      {R"({"data":{"put_url":"u","ttl_secs":1}})", "missing field `protocol`"},
      {"{}", "missing field `protocol`"},
      {R"({"protocol":"ftp","data":{}})",
       "unknown variant `ftp`, expected one of `single_put`, `local_fs`, `multipart`, `azure_block_blob`"},
      {R"({"protocol":"Single_Put","data":{}})", "unknown variant `Single_Put`"},
      {R"({"protocol":"multipart","data":[1,2,3]})",
       "invalid type: sequence, expected struct variant UploadPlan::Multipart"},
      {R"({"protocol":"local_fs","data":"u"})", "expected struct variant UploadPlan::LocalFs"},
      {R"({"protocol":"multipart","data":{"part_url_ttl_secs":1}})", "missing field `part_count`"},
      {R"({"protocol":"multipart","data":{"part_count":4294967296,"part_size_bytes":1,"part_url_ttl_secs":1}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"protocol":"single_put","data":{"put_url":"u","ttl_secs":-1}})", "invalid value: integer `-1`"},
      {R"({"protocol":"single_put","data":{"put_url":"u","ttl_secs":1.5}})", "invalid type: floating point `1.5`"},
      {R"({"protocol":"single_put","data":{"put_url":"u","ttl_secs":1,"required_headers":null}})",
       "invalid type: null, expected a sequence"},
      {R"({"protocol":"single_put","data":{"put_url":"u","ttl_secs":1,"required_headers":[)"
       R"({"name":"a","value":"b","x":1}]}})",
       "unknown field `x`, expected `name` or `value`"},
      {R"({"protocol":"single_put","protocol":"single_put","data":{}})", "duplicate field `protocol`"},
      {R"({"protocol":{"single_put":1},"data":{}})", "invalid type: integer `1`, expected unit"},
      {R"({"protocol":{"single_put":null,"local_fs":null},"data":{}})", "expected value"},
      {"[]", "invalid length 0, expected adjacently tagged enum UploadPlan"},
      {R"(["single_put"])", "invalid length 1, expected adjacently tagged enum UploadPlan"},
      {"null", "invalid type: null, expected adjacently tagged enum UploadPlan"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string failure = message_of(read_upload_plan_json, std::string(text));
    EXPECT_NE(failure.find(expected), std::string::npos) << text << "\n" << failure;
  }
}

TEST(UploadIdTest, AcceptsEveryUuidTextFormOfVersion7AndKeepsTheIdAsReceived) {
  const std::string_view accepted[] = {
      "vku_01890a5d-ac96-774b-bcce-b302099a8057",          "vku_{01890a5d-ac96-774b-bcce-b302099a8057}",
      "vku_01890A5D-AC96-774B-BCCE-B302099A8057",          "vku_01890a5dac96774bbcceb302099a8057",
      "vku_urn:uuid:01890a5d-ac96-774b-bcce-b302099a8057",
  };
  for (const std::string_view id : accepted) {
    const CardUploadEntry read =
        record::read_from_text<CardUploadEntry>(entry("a.bin", id, ",\"plan\":" + std::string(kSinglePut)));
    EXPECT_EQ(read.upload_id, id);
  }
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"vku_01890a5d-ac96-474b-bcce-b302099a8057", "upload id body must be a valid UUIDv7"},
      {"vku_", "upload id body must be a valid UUIDv7"},
      {"VKU_01890a5d-ac96-774b-bcce-b302099a8057", "upload id must start with vku_"},
      {"vk", "upload id must start with vku_"},
      {"", "upload id must start with vku_"},
  };
  for (const auto& [id, expected] : refused) {
    const std::string failure =
        message_of([](const std::string& text) { record::read_from_text<CardUploadEntry>(text); },
                   entry("a.bin", id, ",\"plan\":" + std::string(kSinglePut)));
    EXPECT_EQ(failure, expected) << id;
  }
}

std::string summary(std::string_view members) {
  return R"({"card_uid":")" + std::string(kUid) +
         R"(","kind":"Model","space":"team","name":"churn","spec_hash":"s","created_at":"2026-01-02T03:04:05+02:00",)"
         R"("updated_at":"2026-01-02T03:04:05Z",)" +
         std::string(members) + "}";
}

TEST(CardListRecordsTest, ReadsAPageOfSummaries) {
  const std::string text = R"({"items":[)" + summary(R"("version":"1.2.3-rc.1+build.5","status":"active")") + "," +
                           summary(R"("version":"1.0.0","status":"deleted","artifact_hash":"h")") +
                           R"(],"next_cursor":"c2"})";
  const ListCardsResponse page = read_list_cards_response_json(text);
  ASSERT_EQ(page.items.size(), 2u);
  EXPECT_EQ(page.items[0].version, "1.2.3-rc.1+build.5");
  EXPECT_EQ(page.items[0].status, CardStatus::Active);
  EXPECT_EQ(page.items[0].artifact_hash, std::nullopt);
  EXPECT_EQ(time::rfc3339_z_text(page.items[0].created_at), "2026-01-02T01:04:05Z");
  EXPECT_EQ(page.items[1].artifact_hash, "h");
  EXPECT_EQ(page.items[1].status, CardStatus::Deleted);
  EXPECT_EQ(page.next_cursor, "c2");
  for (const std::string_view last : {R"({"items":[]})", R"({"items":[],"next_cursor":null})", "[[],null]"}) {
    const ListCardsResponse read = read_list_cards_response_json(last);
    EXPECT_TRUE(read.items.empty());
    EXPECT_EQ(read.next_cursor, std::nullopt) << last;
  }
  const std::string positional = R"({"items":[[")" + std::string(kUid) +
                                 R"(","Data","team","churn","1.0.0","s",null,"failed","2026-01-02T03:04:05Z",)"
                                 R"("2026-01-02T03:04:05Z"]]})";
  EXPECT_EQ(read_list_cards_response_json(positional).items.at(0).status, CardStatus::Failed);
}

TEST(CardListRecordsTest, RefusesFaultyPages) {
  const std::pair<std::string, std::string_view> cases[] = {
      {R"({"items":[)" + summary(R"("version":"1.0.0","status":"Active")") + "]}", "unknown variant `Active`"},
      {R"({"items":[{"card_uid":")" + std::string(kUid) +
           R"(","kind":"Model","space":"team","name":"churn","version":"1.0.0","status":"active",)"
           R"("created_at":"2026-01-02T03:04:05Z","updated_at":"2026-01-02T03:04:05Z"}]})",
       "missing field `spec_hash`"},
      {R"({"items":[)" + summary(R"("version":"1.2","status":"active")") + "]}", "invalid semantic version: "},
      {R"({"items":[)" + summary(R"("version":"","status":"active")") + "]}", "empty version string"},
      {R"({"items":[)" + summary(R"("version":"1.0.0","status":"active","labels":{})") + "]}",
       "unknown field `labels`, expected one of `card_uid`, `kind`, `space`, `name`, `version`, `spec_hash`, "
       "`artifact_hash`, `status`, `created_at`, `updated_at`"},
      {R"({"next_cursor":"c"})", "missing field `items`"},
      {R"({"items":[],"page":2})", "unknown field `page`, expected `items` or `next_cursor`"},
      {"[[]]", "invalid length 1, expected struct ListCardsResponse with 2 elements"},
      {"null", "invalid type: null, expected struct ListCardsResponse"},
      {R"({"items":[]} x)", "trailing characters"},
      {R"({"items":[)" + summary(R"("version":"1.0.0","status":"active","kind":"model")") + "]}",
       "duplicate field `kind`"},
      {R"({"items":[{"card_uid":")" + std::string(kUid) + R"(","kind":"model"}]})", "unknown card kind: model"},
      {R"({"items":[{"card_uid":"01890a5d-ac96-474b-bcce-b302099a8057"}]})", "identifier must be a UUIDv7"},
      {R"({"items":[{"card_uid":")" + std::string(kUid) + R"(","kind":"Model","space":"Team"}]})",
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string failure = message_of(read_list_cards_response_json, text);
    EXPECT_NE(failure.find(expected), std::string::npos) << text << "\n" << failure;
  }
}

TEST(CardListRecordsTest, StatusNamesMatchExactly) {
  EXPECT_EQ(match_card_status_name("expired"), CardStatus::Expired);
  EXPECT_EQ(card_status_name(CardStatus::Deprecated), "deprecated");
  EXPECT_EQ(message_of(match_card_status_name, "Active"),
            "unknown variant `Active`, expected one of `pending`, `active`, `deprecated`, `failed`, `expired`, "
            "`deleted`");
}

TEST(CardListRecordsTest, StatusFiltersIgnoreTheCaseOfAsciiLetters) {
  const std::pair<std::string_view, CardStatus> read[] = {
      {"pending", CardStatus::Pending}, {"ACTIVE", CardStatus::Active},   {"DePrEcAtEd", CardStatus::Deprecated},
      {"Failed", CardStatus::Failed},   {"expirED", CardStatus::Expired}, {"Deleted", CardStatus::Deleted},
  };
  for (const auto& [text, status] : read) EXPECT_EQ(read_card_status_filter(text), status) << text;
  // Only ASCII letters are folded, and the fold names the text in the refusal.
  EXPECT_EQ(message_of(read_card_status_filter, "ACTIVÉ"),
            "unknown variant `activÉ`, expected one of `pending`, `active`, `deprecated`, `failed`, `expired`, "
            "`deleted`");
  EXPECT_EQ(message_of(read_card_status_filter, " active"), message_of(match_card_status_name, " active"));
}

TEST(CardListRecordsTest, APageWrittenWithAbsentMembersAsNullKeepsEveryMember) {
  const std::string text = R"({"items":[)" + summary(R"("version":"1.0.0","status":"failed")") + "]}";
  const ListCardsResponse page = read_list_cards_response_json(text);
  EXPECT_EQ(record::write_text(page),
            R"({"items":[{"card_uid":")" + std::string(kUid) +
                R"(","kind":"Model","space":"team","name":"churn","version":"1.0.0",)"
                R"("spec_hash":"s","status":"failed",)"
                R"("created_at":"2026-01-02T01:04:05Z","updated_at":"2026-01-02T03:04:05Z"}]})");
  const Json all = record::write_value(page, record::AbsentMembers::WrittenAsNull);
  EXPECT_TRUE(all.at("next_cursor").is_null());
  EXPECT_TRUE(all.at("items").at(0).at("artifact_hash").is_null());
  EXPECT_EQ(read_list_cards_response_json(all.dump()).items, page.items);
}

TEST(CardListRecordsTest, ReadsDeleteReplies) {
  const DeleteCardResponse read = read_delete_card_response_json("[\"" + std::string(kUid) + "\",true]");
  EXPECT_EQ(read.card_uid, kUid);
  EXPECT_TRUE(read.deleted);
  EXPECT_FALSE(read_delete_card_response_json(R"({"deleted":false,"card_uid":")" + std::string(kUid) + "\"}").deleted);
  EXPECT_EQ(message_of(read_delete_card_response_json,
                       R"({"card_uid":"01890a5d-ac96-474b-bcce-b302099a8057","deleted":true})"),
            "identifier must be a UUIDv7");
  EXPECT_EQ(message_of(read_delete_card_response_json, "[\"" + std::string(kUid) + "\"]"),
            "invalid length 1, expected struct DeleteCardResponse with 2 elements");
}

TEST(StoredArtifactRecordsTest, ReadsDownloadPlansInventoriesAndStoredObjects) {
  const DownloadInitResponse init =
      read_download_init_response_json(R"({"plan":["https://s/x",60],"size_bytes":3,"sha256":"abc"})");
  EXPECT_EQ(init.plan.get_url, "https://s/x");
  EXPECT_EQ(init.plan.ttl_secs, 60u);
  EXPECT_EQ(init.size_bytes, 3u);
  EXPECT_EQ(init.sha256, "abc");

  const ArtifactInventoryResponse inventory = read_artifact_inventory_response_json(
      R"({"artifacts":[{"relative_path":"m/w.bin","sha256":"d","size_bytes":-5},["README.md","e",0,"text/plain"]]})");
  ASSERT_EQ(inventory.artifacts.size(), 2u);
  EXPECT_EQ(inventory.artifacts[0], (StoredArtifactEntry{"m/w.bin", "d", -5, std::nullopt}));
  EXPECT_EQ(inventory.artifacts[1], (StoredArtifactEntry{"README.md", "e", 0, "text/plain"}));
  EXPECT_EQ(read_artifact_inventory_response_json("[[]]").artifacts.size(), 0u);

  const StoredObjectRef stored = record::read_from_text<StoredObjectRef>(
      R"({"storage_path":"t/a","size_bytes":3,"sha256":"d","sse_marker":null,"created_at":"2026-01-02T03:04:05+02:00"})");
  EXPECT_EQ(stored.content_type, std::nullopt);
  EXPECT_EQ(stored.sse_marker, std::nullopt);
  EXPECT_EQ(time::rfc3339_z_text(stored.created_at), "2026-01-02T01:04:05Z");
}

TEST(StoredArtifactRecordsTest, RefusesFaultyRecords) {
  const auto init = [](const std::string& text) { return read_download_init_response_json(text); };
  const auto inventory = [](const std::string& text) { return read_artifact_inventory_response_json(text); };
  const auto stored = [](const std::string& text) { return record::read_from_text<StoredObjectRef>(text); };
  EXPECT_EQ(message_of(init, R"({"plan":{"get_url":"u","ttl_secs":1,"x":2},"size_bytes":3,"sha256":"a"})"),
            "unknown field `x`, expected `get_url` or `ttl_secs`");
  EXPECT_EQ(message_of(init, R"({"plan":{"get_url":"u","ttl_secs":1},"size_bytes":3})"), "missing field `sha256`");
  EXPECT_EQ(message_of(init, R"({"plan":["u"],"size_bytes":3,"sha256":"a"})"),
            "invalid length 1, expected struct DownloadPlan with 2 elements");
  EXPECT_EQ(message_of(init, R"({"plan":["u",1],"size_bytes":-5,"sha256":"a"})"),
            "invalid value: integer `-5`, expected u64");
  EXPECT_EQ(message_of(init, "null"), "invalid type: null, expected struct DownloadInitResponse");
  for (const std::string_view ttl : {"4294967296", "-1", "60.0"}) {
    EXPECT_NE(message_of(init, R"({"plan":["u",)" + std::string(ttl) + R"(],"size_bytes":3,"sha256":"a"})"), "read")
        << ttl;
  }
  EXPECT_EQ(init(R"({"plan":["u",4294967295],"size_bytes":3,"sha256":"a"})").plan.ttl_secs, 4294967295u);
  EXPECT_EQ(message_of(inventory, R"({"artifacts":[{"relative_path":"ok","sha256":"d","size_bytes":1},)"
                                  R"({"relative_path":"../x","sha256":"d","size_bytes":1}]})"),
            "artifact path must not contain parent traversal");
  EXPECT_EQ(message_of(inventory, R"({"artifacts":[{"relative_path":"a//b","sha256":"d","size_bytes":1}]})"),
            "artifact path must not contain empty segments");
  EXPECT_EQ(message_of(inventory, R"({"artifacts":[],"next":1})"), "unknown field `next`, expected `artifacts`");
  EXPECT_EQ(message_of(inventory, "{}"), "missing field `artifacts`");
  EXPECT_EQ(
      message_of(stored, R"({"storage_path":"p","size_bytes":-5,"sha256":"d","created_at":"2026-01-02T03:04:05Z"})"),
      "invalid value: integer `-5`, expected u64");
  EXPECT_NE(message_of(stored, R"({"storage_path":"p","size_bytes":1,"sha256":"d","created_at":"yesterday"})"), "read");
}

TEST(StoredArtifactRecordsTest, WritesTheDownloadInitRequestWithItsLifetimeAlwaysPresent) {
  EXPECT_EQ(write_download_init_request_json({std::string(kUid), "model/weights.bin", std::nullopt}),
            R"({"card_uid":")" + std::string(kUid) + R"(","relative_path":"model/weights.bin","ttl_secs":null})");
  EXPECT_EQ(write_download_init_request_json({"u", "a", 60u}), R"({"card_uid":"u","relative_path":"a","ttl_secs":60})");
}

TEST(PartUrlResponseTest, ReadsBothFormsAndRefusesWhatItDoesNotKnow) {
  const auto read = [](const std::string& text) { return record::read_from_text<PartUrlResponse>(text); };
  EXPECT_EQ(read(R"({"ttl_secs":900,"url":"https://s/p1"})").url, "https://s/p1");
  EXPECT_EQ(read(R"(["https://s/p1",900])").ttl_secs, 900U);
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"url":"u","ttl_secs":1,"expires_at":"later"})", "unknown field `expires_at`, expected `url` or `ttl_secs`"},
      {R"({"url":"u"})", "missing field `ttl_secs`"},
      {R"({"url":"u","url":"v","ttl_secs":1})", "duplicate field `url`"},
      {R"({"url":"u","ttl_secs":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"("u")", "expected struct PartUrlResponse"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string failure = message_of(read, std::string(text));
    EXPECT_NE(failure.find(expected), std::string::npos) << text << "\n" << failure;
  }
}

}  // namespace
}  // namespace velk::client
