#include <gtest/gtest.h>

#include <string>

#include "support/card_forms.hpp"

#include "base/failure/write_error.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "cards/card_str.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "cards/hydrated_card_files.hpp"
#include "spec/error/velk_error.hpp"
#include "support/single_document.hpp"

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
  EXPECT_EQ(
      value["relationships"].dump(),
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

// Every member of the envelope set, with a spec that holds each form of
// reference.
Card maximal_card() {
  Card card;
  card.kind = spec::CardKind::Mcp;
  Metadata& metadata = card.metadata;
  metadata.name = spec::CardName::parse("churn");
  metadata.version = VersionPin{VersionPin::Kind::Partial, "1.0"};
  metadata.bump = PreBuildBump{"rc.1", "sha.5"};
  metadata.space = spec::SpaceName::parse("acme");
  metadata.uid = spec::CardUid::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
  metadata.labels = {{"zone", "eu"}, {"app", "true"}};
  metadata.annotations = {{"note", "line one\nline two"}};
  metadata.spec_hash = "sha256:aa";
  metadata.artifact_hash = "sha256:bb";
  metadata.origin = Origin{.repo = "r", .commit = "abcdef1", .path = "cards/churn.yaml", .dirty = true};
  card.spec = spec::deserialize_card_spec(spec::CardKind::Mcp, Json::parse(R"({
      "description": "tools", "server_name": "tools", "transport": "stdio",
      "tool_refs": [{"kind": "Agent", "name": "helper", "version": "1.0.0"},
                    {"sibling": {"kind": "Agent", "name": "other", "version": "2.0.0", "space": "acme"}},
                    "../tools/card.yaml"],
      "scopes": ["read"],
      "details": {"limit": {"type": "number", "value": 1e16}}})"));
  spec::CardRef service = data_ref();
  service.kind = spec::CardKind::Service;
  service.name = spec::CardName::parse("api");
  spec::CardRef helper = data_ref();
  helper.kind = spec::CardKind::Agent;
  helper.name = spec::CardName::parse("helper");
  card.relationships = Relationships{.outbound = {"acme/Agent/helper@1.0.0"},
                                     .outbound_refs = {CardRelationship{helper, "helper"}},
                                     .inbound = {"acme/Service/api@1.0.0"},
                                     .inbound_refs = {CardRelationship{service, std::nullopt}}};
  card.status = Status{"ready", "yes", time::UtcInstant{1714564800, 500000000},
                       VerificationStatus{{"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
                                          DriftBaselineStatus{DriftBaselineState::Failed, data_ref(),
                                                              VerificationError{"E1", "baseline failed"}}}};
  return card;
}

TEST(CardEnvelopeWriter, MaximalEnvelopeAsYaml) {
  EXPECT_EQ(write_card_yaml(maximal_card()),
            "apiVersion: velk/v1\n"
            "kind: Mcp\n"
            "metadata:\n"
            "  name: churn\n"
            "  version: '1.0'\n"
            "  bump: !pre_build\n"
            "    pre: rc.1\n"
            "    build: sha.5\n"
            "  space: acme\n"
            "  uid: 0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b\n"
            "  labels:\n"
            "    app: 'true'\n"
            "    zone: eu\n"
            "  annotations:\n"
            "    note: |-\n"
            "      line one\n"
            "      line two\n"
            "  spec_hash: sha256:aa\n"
            "  artifact_hash: sha256:bb\n"
            "  origin:\n"
            "    repo: r\n"
            "    commit: abcdef1\n"
            "    path: cards/churn.yaml\n"
            "    dirty: true\n"
            "spec:\n"
            "  description: tools\n"
            "  server_name: tools\n"
            "  transport: stdio\n"
            "  tool_refs:\n"
            "  - kind: Agent\n"
            "    name: helper\n"
            "    version: 1.0.0\n"
            "  - sibling:\n"
            "      kind: Agent\n"
            "      name: other\n"
            "      version: 2.0.0\n"
            "      space: acme\n"
            "  - ../tools/card.yaml\n"
            "  scopes:\n"
            "  - read\n"
            "  details:\n"
            "    limit:\n"
            "      type: number\n"
            "      value: 1e16\n"
            "relationships:\n"
            "  outbound:\n"
            "  - acme/Agent/helper@1.0.0\n"
            "  outbound_refs:\n"
            "  - ref:\n"
            "      kind: Agent\n"
            "      name: helper\n"
            "      version: 1.0.0\n"
            "    alias: helper\n"
            "  inbound:\n"
            "  - acme/Service/api@1.0.0\n"
            "  inbound_refs:\n"
            "  - ref:\n"
            "      kind: Service\n"
            "      name: api\n"
            "      version: 1.0.0\n"
            "status:\n"
            "  phase: ready\n"
            "  message: 'yes'\n"
            "  updated_at: 2024-05-01T12:00:00.500Z\n"
            "  verification:\n"
            "    binding_ids:\n"
            "    - 0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b\n"
            "    baseline:\n"
            "      state: failed\n"
            "      data:\n"
            "        kind: Data\n"
            "        name: churn\n"
            "        version: 1.0.0\n"
            "      error:\n"
            "        code: E1\n"
            "        message: baseline failed\n");
}

TEST(CardEnvelopeWriter, MaximalEnvelopeAsIndentedJson) {
  EXPECT_EQ(write_card_document_json(maximal_card()),
            R"({
  "apiVersion": "velk/v1",
  "kind": "Mcp",
  "metadata": {
    "name": "churn",
    "version": "1.0",
    "bump": {
      "pre_build": {
        "pre": "rc.1",
        "build": "sha.5"
      }
    },
    "space": "acme",
    "uid": "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b",
    "labels": {
      "app": "true",
      "zone": "eu"
    },
    "annotations": {
      "note": "line one\nline two"
    },
    "spec_hash": "sha256:aa",
    "artifact_hash": "sha256:bb",
    "origin": {
      "repo": "r",
      "commit": "abcdef1",
      "path": "cards/churn.yaml",
      "dirty": true
    }
  },
  "spec": {
    "description": "tools",
    "server_name": "tools",
    "transport": "stdio",
    "tool_refs": [
      {
        "kind": "Agent",
        "name": "helper",
        "version": "1.0.0"
      },
      {
        "sibling": {
          "kind": "Agent",
          "name": "other",
          "version": "2.0.0",
          "space": "acme"
        }
      },
      "../tools/card.yaml"
    ],
    "scopes": [
      "read"
    ],
    "details": {
      "limit": {
        "type": "number",
        "value": 1e+16
      }
    }
  },
  "relationships": {
    "outbound": [
      "acme/Agent/helper@1.0.0"
    ],
    "outbound_refs": [
      {
        "ref": {
          "kind": "Agent",
          "name": "helper",
          "version": "1.0.0"
        },
        "alias": "helper"
      }
    ],
    "inbound": [
      "acme/Service/api@1.0.0"
    ],
    "inbound_refs": [
      {
        "ref": {
          "kind": "Service",
          "name": "api",
          "version": "1.0.0"
        }
      }
    ]
  },
  "status": {
    "phase": "ready",
    "message": "yes",
    "updated_at": "2024-05-01T12:00:00.500Z",
    "verification": {
      "binding_ids": [
        "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"
      ],
      "baseline": {
        "state": "failed",
        "data": {
          "kind": "Data",
          "name": "churn",
          "version": "1.0.0"
        },
        "error": {
          "code": "E1",
          "message": "baseline failed"
        }
      }
    }
  }
})");
}

TEST(CardEnvelopeWriter, EveryFormHoldsTheSameEnvelope) {
  Card card = maximal_card();
  // Floats aside, the value's own dump is the compact text (the dict that
  // model_dump gives lists its keys as model_dump_json does).
  card.spec = spec::McpSpec{.description = std::nullopt,
                            .server_name = "tools",
                            .transport = std::nullopt,
                            .tool_refs = {},
                            .scopes = {},
                            .details = {}};
  EXPECT_EQ(write_card_envelope_value(card).dump(), write_card_envelope_json(card));
  velk::testing::expect_card_forms({maximal_card(), card, named_envelope()});
}

TEST(CardEnvelopeWriter, TimestampFractions) {
  struct Case {
    std::uint32_t nanos;
    std::string written;
  };
  const Case cases[] = {
      {0, "2024-05-01T12:00:00Z"},
      {500000000, "2024-05-01T12:00:00.500Z"},
      {120000000, "2024-05-01T12:00:00.120Z"},
      {1000, "2024-05-01T12:00:00.000001Z"},
      {1500, "2024-05-01T12:00:00.000001500Z"},
      {1, "2024-05-01T12:00:00.000000001Z"},
      {5000000, "2024-05-01T12:00:00.005Z"},
  };
  for (const auto& c : cases) {
    Card card = named_envelope();
    card.status = Status{"ready", std::nullopt, time::UtcInstant{1714564800, c.nanos}, std::nullopt};
    EXPECT_EQ(write_card_envelope_value(card)["status"]["updated_at"], c.written);
    EXPECT_NE(write_card_yaml(card).find("  updated_at: " + c.written + "\n"), std::string::npos) << c.written;
  }
  // A leap second shows as second 60.
  Card card = named_envelope();
  card.status = Status{"ready", std::nullopt, time::UtcInstant{1483228799, 1250000000}, std::nullopt};
  EXPECT_EQ(write_card_envelope_value(card)["status"]["updated_at"], "2016-12-31T23:59:60.250Z");
}

TEST(CardEnvelopeWriter, KindIsWrittenAsHeldWhateverTheSpec) {
  Card card = named_envelope();
  card.kind = spec::CardKind::External;
  EXPECT_EQ(write_card_envelope_json(card),
            R"({"apiVersion":"velk/v1","kind":"External","metadata":{"name":"churn"},"spec":{},"relationships":{}})");
  EXPECT_EQ(write_card_yaml(card),
            "apiVersion: velk/v1\nkind: External\nmetadata:\n  name: churn\nspec: {}\nrelationships: {}\n");
  EXPECT_EQ(write_card_document_json(card),
            "{\n  \"apiVersion\": \"velk/v1\",\n  \"kind\": \"External\",\n  \"metadata\": {\n"
            "    \"name\": \"churn\"\n  },\n  \"spec\": {},\n  \"relationships\": {}\n}");
}

Card card_with_bad_path() {
  Card card = named_envelope();
  card.kind = spec::CardKind::Audit;
  spec::AuditSpec audit;
  audit.subject_refs = {spec::Ref{spec::PathRef{"bad\xc3"}}};
  card.spec = audit;
  return card;
}

TEST(CardEnvelopeWriter, FailuresEndTheWriteInEveryForm) {
  const Card card = card_with_bad_path();
  const auto failure_of = [](auto&& write) -> std::string {
    try {
      write();
    } catch (const WriteError& error) {
      return error.what();
    }
    return "written";
  };
  const std::string expected = "path contains invalid UTF-8 characters";
  EXPECT_EQ(failure_of([&] { write_card_envelope_json(card); }), expected);
  EXPECT_EQ(failure_of([&] { write_card_document_json(card); }), expected);
  EXPECT_EQ(failure_of([&] { write_card_envelope_value(card); }), expected);
  EXPECT_EQ(failure_of([&] { write_card_yaml(card); }), expected);
  EXPECT_EQ(failure_of([&] { write_json_value_yaml(write_card_envelope_value(card)); }), expected);
}

TEST(CardEnvelopeWriter, StrTextOfTheCardClasses) {
  EXPECT_EQ(card_str_text("PromptCard", [] { return named_envelope(); }), write_card_document_json(named_envelope()));
  EXPECT_EQ(card_str_text("PromptCard", [] { return card_with_bad_path(); }),
            "failed to serialize JSON: path contains invalid UTF-8 characters");
  EXPECT_EQ(card_str_text("ModelCard",
                          []() -> Card { throw spec::VelkError(spec::VelkErrorKind::Validation, "name is invalid"); }),
            "ModelCard(invalid=" +
                std::string(spec::VelkError(spec::VelkErrorKind::Validation, "name is invalid").what()) + ")");
}

TEST(CardEnvelopeWriter, HydratedCardFilePieces) {
  const Card card = maximal_card();
  EXPECT_EQ(card_metadata_to_json_value(card.metadata), write_card_envelope_value(card)["metadata"]);
  EXPECT_EQ(origin_to_json_value(*card.metadata.origin).dump(),
            R"({"repo":"r","commit":"abcdef1","path":"cards/churn.yaml","dirty":true})");
  EXPECT_EQ(relationships_to_json_value(Relationships{}).dump(), "{}");
  EXPECT_EQ(write_json_value_yaml(relationships_to_json_value(Relationships{})), "{}\n");
  EXPECT_EQ(card_status_to_json_value(Status{"ready", std::nullopt, std::nullopt, VerificationStatus{}}).dump(),
            R"({"phase":"ready","verification":{}})");
  // card.yaml is made from the JSON value: the bump stays a one-member
  // mapping (no tag), and the file read as a value is the envelope.
  const std::string file = write_json_value_yaml(write_card_envelope_value(card));
  EXPECT_NE(file.find("  bump:\n    pre_build:\n      pre: rc.1\n      build: sha.5\n"), std::string::npos) << file;
  const Json as_value =
      record::read_from_yaml<Json>(velk::testing::read_single_document(file), record::YamlScalars::TypedFirst);
  EXPECT_EQ(as_value, write_card_envelope_value(card));
  const Card read_back = read_card_envelope_value(as_value);
  EXPECT_EQ(read_back.metadata, card.metadata);
  EXPECT_EQ(read_back.relationships, card.relationships);
  EXPECT_EQ(read_back.status, card.status);
  EXPECT_EQ(write_json_value_yaml(Json::parse(R"({"z": "No", "a": [1.5, null, -2]})")),
            "z: 'No'\na:\n- 1.5\n- null\n- -2\n");
}

}  // namespace
}  // namespace velk::cards
