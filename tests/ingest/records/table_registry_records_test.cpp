#include "ingest/records/table_registry_records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/failure/read_error.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"

namespace velk::ingest {
namespace {

const char* const kEntry =
    R"({"updated_at": "2024-05-07T12:00:00+02:00", "name": "spans", "namespace": "obs", "table_uid": "t-1",)"
    R"( "extra": {"nested": [1, 2]}, "status": "Quarantined", "fingerprint": "fp", "registered_at": "2024-05-01T00:00:00Z"})";

std::string read_failure(std::string_view text) {
  try {
    record::read_from_text<GandrelTableEntry>(text);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(TableRegistryRecords, ReadsAnEntryAndWritesItInDeclaredOrder) {
  const auto entry = record::read_from_text<GandrelTableEntry>(kEntry);
  EXPECT_EQ(entry.status, GandrelTableStatus::Quarantined);
  EXPECT_EQ(json::compact_json_text(table_registry_entry_value(entry)),
            R"({"namespace":"obs","name":"spans","table_uid":"t-1","status":"Quarantined","fingerprint":"fp",)"
            R"("registered_at":"2024-05-01T00:00:00Z","updated_at":"2024-05-07T10:00:00Z"})")
      << "unknown members dropped, the offset converted to UTC";

  const auto from_array = record::read_from_text<GandrelTableEntry>(
      R"(["obs", "spans", "t-1", "Quarantined", "fp", "2024-05-01T00:00:00Z", "2024-05-07T10:00:00Z"])");
  EXPECT_EQ(table_registry_entry_value(from_array), table_registry_entry_value(entry));
}

TEST(TableRegistryRecords, RefusesEntriesOutOfForm) {
  std::string no_fingerprint = kEntry;
  no_fingerprint.replace(no_fingerprint.find(R"("fingerprint": "fp", )"), 21, "");
  EXPECT_NE(read_failure(no_fingerprint).find("missing field `fingerprint`"), std::string::npos);
  EXPECT_NE(read_failure(R"({"table_uid": "t"})").find("missing field `namespace`"), std::string::npos);

  std::string lower_status = kEntry;
  lower_status.replace(lower_status.find("Quarantined"), 11, "active");
  const std::string status_failure = read_failure(lower_status);
  EXPECT_NE(status_failure.find("unknown variant `active`, expected one of `Active`, `Deprecated`, `Quarantined`"),
            std::string::npos)
      << status_failure;

  EXPECT_NE(read_failure(R"(["obs", "spans"])").find("struct GandrelTableEntry with 7 elements"), std::string::npos);
  EXPECT_NE(read_failure("42").find("expected struct GandrelTableEntry"), std::string::npos);
  EXPECT_NE(read_failure(R"({"name": "a", "name": "b"})").find("duplicate field `name`"), std::string::npos);
}

TEST(TableRegistryRecords, ReadsTheRegistrationOutcome) {
  const auto reply = record::read_from_text<RegisterTableResponse>(
      R"({"outcome": "AlreadyExists", "table_uid": "t-1", "fingerprint": "fp"})");
  EXPECT_EQ(reply.outcome, TableRegistrationOutcome::AlreadyExists);
  EXPECT_EQ(record::read_from_text<RegisterTableResponse>(
                R"({"outcome": {"Created": null}, "table_uid": "t-1", "fingerprint": "fp"})")
                .outcome,
            TableRegistrationOutcome::Created);
  EXPECT_THROW(record::read_from_text<RegisterTableResponse>(R"({"outcome": "Created", "table_uid": "t-1"})"),
               ReadError);
}

}  // namespace
}  // namespace velk::ingest
