#include <gtest/gtest.h>

#include <string>

#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"

namespace velk::cards {
namespace {

Card named_envelope() {
  Card envelope;
  envelope.kind = spec::CardKind::Policy;
  envelope.metadata.name = spec::CardName::parse("churn");
  envelope.spec = spec::PolicySpec{};
  return envelope;
}

spec::CardRef data_ref() {
  return spec::CardRef{.kind = spec::CardKind::Data,
                       .name = spec::CardName::parse("churn"),
                       .version = spec::VersionBlock::parse("1.0.0"),
                       .space = std::nullopt,
                       .uid = std::nullopt};
}

TEST(CardEnvelopeWriter, MinimalEnvelopeAlwaysWritesRelationships) {
  const Card envelope = named_envelope();
  EXPECT_EQ(write_card_envelope_json(envelope),
            R"({"apiVersion":"velk/v1","kind":"Policy","metadata":{"name":"churn"},"spec":{},"relationships":{}})");
  const Json value = write_card_envelope_value(envelope);
  EXPECT_EQ(value.dump(), write_card_envelope_json(envelope));
  EXPECT_EQ(Json::parse(write_card_document_json(envelope)), value);
  EXPECT_NE(write_card_document_json(envelope).find('\n'), std::string::npos);
}

TEST(CardEnvelopeWriter, FullMetadataInMemberOrder) {
  Card envelope = named_envelope();
  envelope.kind = spec::CardKind::External;
  Metadata& metadata = envelope.metadata;
  metadata.version = VersionPin{VersionPin::Kind::Partial, "1.0"};
  metadata.bump = PreBuildBump{"rc.1", "sha.5"};
  metadata.space = spec::SpaceName::parse("acme");
  metadata.uid = spec::CardUid::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
  metadata.labels = {{"b", "2"}, {"a", "1"}};
  metadata.annotations = {{"note", "line\n\"quoted\" \x01"}};
  metadata.spec_hash = "s";
  metadata.artifact_hash = "h";
  metadata.origin = Origin{.repo = "r", .commit = "abcdef1", .path = "p", .dirty = true};
  EXPECT_EQ(write_card_envelope_json(envelope),
            R"({"apiVersion":"velk/v1","kind":"External","metadata":{"name":"churn","version":"1.0",)"
            R"("bump":{"pre_build":{"pre":"rc.1","build":"sha.5"}},"space":"acme",)"
            R"("uid":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b","labels":{"a":"1","b":"2"},)"
            R"("annotations":{"note":"line\n\"quoted\" \u0001"},"spec_hash":"s","artifact_hash":"h",)"
            R"("origin":{"repo":"r","commit":"abcdef1","path":"p","dirty":true}},"spec":{},"relationships":{}})");
}

TEST(CardEnvelopeWriter, BumpVariantsAndCleanOrigin) {
  struct Case {
    VersionBump bump;
    std::string written;
  };
  const Case cases[] = {
      {MajorBump{}, R"("major")"},
      {MinorBump{}, R"("minor")"},
      {PatchBump{}, R"("patch")"},
      {PreBump{"rc.1"}, R"({"pre":{"identifier":"rc.1"}})"},
      {BuildBump{"b.7"}, R"({"build":{"metadata":"b.7"}})"},
  };
  for (const auto& c : cases) {
    Card envelope = named_envelope();
    envelope.metadata.bump = c.bump;
    EXPECT_EQ(write_card_envelope_value(envelope)["metadata"]["bump"].dump(), c.written);
  }
  Card envelope = named_envelope();
  envelope.metadata.origin = Origin{.repo = "r", .commit = "abcdef1", .path = std::nullopt, .dirty = false};
  EXPECT_EQ(write_card_envelope_value(envelope)["metadata"]["origin"].dump(), R"({"repo":"r","commit":"abcdef1"})");
}

TEST(CardEnvelopeWriter, RelationshipsAndStatus) {
  Card envelope = named_envelope();
  envelope.relationships.outbound = {"a"};
  envelope.relationships.inbound_refs = {CardRelationship{data_ref(), "train"}};
  envelope.status = Status{"ready", "m", time::UtcInstant{1714564800, 120000000}, VerificationStatus{}};
  const Json value = write_card_envelope_value(envelope);
  EXPECT_EQ(value["relationships"].dump(),
            R"({"outbound":["a"],"inbound_refs":[{"ref":{"kind":"Data","name":"churn","version":"1.0.0"},"alias":"train"}]})");
  EXPECT_EQ(value["status"].dump(),
            R"({"phase":"ready","message":"m","updated_at":"2024-05-01T12:00:00.120Z","verification":{}})");
  EXPECT_EQ(value.size(), 6u);
  EXPECT_EQ(std::prev(value.end()).key(), "status");

  envelope.status->updated_at = time::UtcInstant{1714564800, 0};
  envelope.status->verification = VerificationStatus{
      {"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
      DriftBaselineStatus{DriftBaselineState::Building, data_ref(), VerificationError{"E", "failed"}}};
  EXPECT_EQ(write_card_envelope_value(envelope)["status"].dump(),
            R"({"phase":"ready","message":"m","updated_at":"2024-05-01T12:00:00Z","verification":)"
            R"({"binding_ids":["0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"],"baseline":{"state":"building",)"
            R"("data":{"kind":"Data","name":"churn","version":"1.0.0"},"error":{"code":"E","message":"failed"}}}})");
}

TEST(CardEnvelopeWriter, WrittenEnvelopeReadsBack) {
  Card envelope = named_envelope();
  envelope.metadata.bump = PreBump{"rc.1"};
  envelope.metadata.labels = {{"tier", "gold"}};
  envelope.metadata.origin = Origin{.repo = "r", .commit = "abcdef1", .path = std::nullopt, .dirty = true};
  envelope.relationships.outbound_refs = {CardRelationship{data_ref(), std::nullopt}};
  envelope.status = Status{"ready", std::nullopt, time::UtcInstant{1714564800, 1},
                           VerificationStatus{{}, DriftBaselineStatus{DriftBaselineState::Failed, data_ref(), {}}}};
  for (const std::string& text : {write_card_envelope_json(envelope), write_card_document_json(envelope)}) {
    const Card card = read_verifier_card_json(text);
    EXPECT_EQ(card.metadata, envelope.metadata);
    EXPECT_EQ(card.relationships, envelope.relationships);
    EXPECT_EQ(card.status, envelope.status);
  }
  EXPECT_EQ(write_card_envelope_value(envelope)["status"]["updated_at"], "2024-05-01T12:00:00.000000001Z");
}

}  // namespace
}  // namespace velk::cards
