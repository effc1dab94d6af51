// The members of a card document as the state reads them from YAML: status,
// metadata, origin, version bump, labels, annotations and version, and the
// free-form spec.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/state/bundle_yaml.hpp"
#include "spec/card/card_spec.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::card_document_readers_test {
namespace {

using velk::testing::ScratchDirectory;

// A Policy card whose metadata holds `metadata` (indented under
// "metadata:") and whose document ends with `rest`.
std::string policy(const std::string& metadata, const std::string& rest = "") {
  return "kind: Policy\nspec: {}\nmetadata:\n  name: abc\n" + metadata + rest;
}

struct Case {
  std::string name;
  std::string document;
  // "read", or the start of the refusal's source text.
  std::string expected;
};

std::string outcome(const ScratchDirectory& bundle, const std::string& document) {
  const auto path = bundle.write("card.yaml", document);
  const velk::testing::VelkErrorOutcome result =
      velk::testing::velk_error_outcome_of([&] { read_card_document(path); }, "read");
  return result.code == "read" ? "read" : result.details.at("source").get<std::string>();
}

void run(const std::vector<Case>& cases) {
  ScratchDirectory bundle;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string read = outcome(bundle, test.document);
    EXPECT_TRUE(read.starts_with(test.expected)) << read;
  }
}

TEST(CardDocumentReaders, Status) {
  run({
      {"status null", policy("", "status: ~\n"), "read"},
      {"status quoted null", policy("", "status: 'null'\n"),
       "status: invalid type: string \"null\", expected struct Status"},
      {"status as a list", policy("", "status: []\n"), "status: invalid type: sequence, expected struct Status"},
      {"empty flow mapping", policy("", "status: {}\n"), "status: missing field `phase`"},
      {"phase as written", policy("", "status: {phase: 42, message: ~}\n"), "read"},
      {"phase twice", policy("", "status: {phase: a, phase: a}\n"), "status: duplicate field `phase`"},
      {"extra key", policy("", "status: {phase: a, note: {x: [1]}}\n"), "read"},
      {"binding ids upper case v7",
       policy("", "status: {phase: a, verification: {binding_ids: [0190A6E1-7F4E-7C3A-9B2D-000000000001]}}\n"), "read"},
      {"binding id v4",
       policy("", "status: {phase: a, verification: {binding_ids: [0190a6e1-7f4e-4c3a-9b2d-000000000001]}}\n"),
       "status.verification.binding_ids[0]: identifier must be a UUIDv7"},
      {"binding ids null", policy("", "status: {phase: a, verification: {binding_ids: ~}}\n"),
       "status.verification.binding_ids: invalid type: unit value, expected a sequence"},
      {"baseline state Ready",
       policy("",
              "status: {phase: a, verification: {baseline: {state: Ready, data: {kind: Data, name: abc, "
              "version: 1.0.0}}}}\n"),
       "status.verification.baseline.state: unknown variant `Ready`, expected one of `pending`, `building`, "
       "`ready`, `failed`"},
      {"baseline without state or data", policy("", "status: {phase: a, verification: {baseline: {}}}\n"),
       "status.verification.baseline: missing field `state`"},
      {"error without message",
       policy("",
              "status: {phase: a, verification: {baseline: {state: failed, data: {kind: Data, name: abc, "
              "version: 1.0.0}, error: {code: x}}}}\n"),
       "status.verification.baseline.error: missing field `message`"},
      {"date without time", policy("", "status: {phase: a, updated_at: 2024-05-01}\n"), "status.updated_at: "},
  });
}

TEST(CardDocumentReaders, TheTimestampOfAStatusIsHeldInUtc) {
  ScratchDirectory bundle;
  const auto path =
      bundle.write("card.yaml", policy("", "status: {phase: a, updated_at: 2024-05-01T12:00:00+02:00}\n"));
  const cards::Card card = read_card_document(path);
  const auto other = bundle.write("other.yaml", policy("", "status: {phase: a, updated_at: 2024-05-01T10:00:00Z}\n"));
  EXPECT_EQ(card.status->updated_at, read_card_document(other).status->updated_at);
}

TEST(CardDocumentReaders, Metadata) {
  run({
      {"name only", "kind: Policy\nspec: {}\nmetadata: {name: churn-model}\n", "read"},
      {"no name", "kind: Policy\nspec: {}\nmetadata: {space: team}\n", "metadata: missing field `name`"},
      {"empty metadata", "kind: Policy\nspec: {}\nmetadata:\n", "metadata: missing field `name`"},
      {"name of two bytes", "kind: Policy\nspec: {}\nmetadata: {name: ab}\n",
       "metadata.name: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"name as ~", "kind: Policy\nspec: {}\nmetadata: {name: ~}\n",
       "metadata.name: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"space of one letter", policy("  space: a\n"), "metadata.space: identifier must match"},
      {"space empty", policy("  space:\n"), "read"},
      {"uid in braces", policy("  uid: '{0190a6e1-7f4e-7c3a-9b2d-000000000001}'\n"), "read"},
      {"uid none", policy("  uid: none\n"), "metadata.uid: identifier must be a UUIDv7"},
      {"uid twice", policy("  uid: ~\n  uid: ~\n"), "metadata: duplicate field `uid`"},
      {"labels null", policy("  labels: ~\n"), "metadata.labels: invalid type: unit value, expected a map"},
      {"labels empty", policy("  labels:\n"), "read"},
      {"hashes as written", policy("  spec_hash: 12\n  artifact_hash: ''\n"), "read"},
      {"extra key", policy("  generation: {a: 1}\n"), "read"},
  });
}

TEST(CardDocumentReaders, LabelsAnnotationsAndVersions) {
  const std::string key_message = "metadata key must match [prefix/]name with DNS-style prefix and qualified name";
  const std::string label_message = "label value must be empty or a qualified string with at most 63 characters";
  run({
      {"prefixed key", policy("  labels: {billing.example.com/Owner: prod}\n"), "read"},
      {"key with two slashes", policy("  labels: {a/b/c: x}\n"), "metadata.labels.a/b/c: " + key_message},
      {"key and value bad", policy("  labels: {-a: -b}\n"), "metadata.labels.-a: " + key_message},
      {"label value of 63", policy("  labels: {app: " + std::string(63, 'v') + "}\n"), "read"},
      {"label value of 64", policy("  labels: {app: " + std::string(64, 'v') + "}\n"),
       "metadata.labels.app: " + label_message},
      {"label value as a list", policy("  labels: {app: [x]}\n"), "metadata.labels.app: invalid type: sequence"},
      {"annotation of 4096 bytes", policy("  annotations: {note: " + std::string(2048 * 2, 'x') + "}\n"), "read"},
      {"annotation of 4098 bytes in 2049 characters",
       [] {
         std::string value;
         for (int i = 0; i < 2049; ++i) value += "\xc3\xa9";
         return policy("  annotations: {note: " + value + "}\n");
       }(),
       "metadata.annotations.note: annotation value must be at most 4096 characters"},
      {"version partial", policy("  version: 1.10\n"), "read"},
      {"version of four parts", policy("  version: 1.2.3.4\n"),
       "metadata.version: version range is not bound-representable: register-path version must be a triple pin or "
       "bare partial"},
      {"version as a mapping", policy("  version: {a: 1}\n"),
       "metadata.version: invalid type: map, expected a semver triple pin (e.g. \"1.4.2\") or bare partial scope"},
  });
}

// A record of a card document is a mapping: its members given as a
// sequence, short or complete, are refused and never read by position.
TEST(CardDocumentReaders, RecordsAreNeverReadFromASequence) {
  const std::string data = "{kind: Data, name: abc, version: 1.0.0}";
  run({
      {"metadata", "kind: Policy\nspec: {}\nmetadata: [abc]\n",
       "metadata: invalid type: sequence, expected struct Metadata"},
      {"relationships", "kind: Policy\nspec: {}\nmetadata: {name: abc}\nrelationships: [[], [], [], []]\n",
       "relationships: invalid type: sequence, expected struct Relationships"},
      {"a relationship", policy("", "relationships: {outbound_refs: [[" + data + "]]}\n"),
       "relationships.outbound_refs[0]: invalid type: sequence, expected struct CardRelationship"},
      {"a relationship's ref", policy("", "relationships: {outbound_refs: [{ref: [Data, abc, 1.0.0]}]}\n"),
       "relationships.outbound_refs[0].ref: invalid type: sequence, expected struct CardRef"},
      {"verification", policy("", "status: {phase: a, verification: [[]]}\n"),
       "status.verification: invalid type: sequence, expected struct VerificationStatus"},
      {"baseline", policy("", "status: {phase: a, verification: {baseline: [ready, " + data + "]}}\n"),
       "status.verification.baseline: invalid type: sequence, expected struct DriftBaselineStatus"},
      {"baseline error",
       policy("", "status: {phase: a, verification: {baseline: {state: ready, data: " + data + ", error: [c, m]}}}\n"),
       "status.verification.baseline.error: invalid type: sequence, expected struct VerificationError"},
      {"origin", policy("  origin: [r, abcdef1]\n"), "metadata.origin: invalid type: sequence, expected struct Origin"},
  });
}

TEST(CardDocumentReaders, OriginAndBump) {
  run({
      {"origin with empty texts", policy("  origin:\n    repo:\n    commit: abcdef1\n    path: ''\n"), "read"},
      {"commit of 41 digits", policy("  origin: {repo: r, commit: " + std::string(41, 'a') + "}\n"),
       "metadata.origin.commit: origin commit `" + std::string(41, 'a') + "` must be 7-40 lowercase hex characters"},
      {"bad commit before any repo", policy("  origin: {commit: ABCDEF1}\n"),
       "metadata.origin.commit: origin commit `ABCDEF1` must be 7-40 lowercase hex characters"},
      {"repo only", policy("  origin: {repo: r}\n"), "metadata.origin: missing field `commit`"},
      {"dirty yes", policy("  origin: {repo: r, commit: abcdef1, dirty: yes}\n"),
       "metadata.origin.dirty: invalid type"},
      {"dirty TRUE", policy("  origin: {repo: r, commit: abcdef1, dirty: TRUE}\n"), "read"},
      {"bump quoted patch", policy("  bump: 'patch'\n"), "read"},
      {"bump Patch", policy("  bump: Patch\n"), "metadata.bump: unknown variant `Patch`"},
      {"bump pre untagged", policy("  bump: pre\n"), "metadata: invalid type: unit variant, expected struct variant"},
      {"bump pre tagged", policy("  bump: !pre {identifier: rc1}\n"), "read"},
      {"bump pre tagged without members", policy("  bump: !pre\n"), "metadata.bump: missing field `identifier`"},
      {"bump pre_build without pre", policy("  bump: !pre_build {build: b}\n"), "metadata.bump: missing field `pre`"},
      {"bump as a mapping", policy("  bump: {pre: {identifier: x}}\n"),
       "metadata.bump: invalid type: map, expected a YAML tag starting with '!'"},
      {"bump major over 1", policy("  bump: !major 1\n"), "metadata.bump: invalid type"},
  });
}

TEST(CardDocumentReaders, FreeFormSpecsAndLimits) {
  const auto service = [](const std::string& value) {
    return "kind: Service\nmetadata: {name: abc}\nspec: {tables: [{name: t, schema: " + value + "}]}\n";
  };
  run({
      {"integer beyond 64 bits", service("18446744073709551616"), "spec.tables[0].schema: JSON number out of range"},
      {"local tag in the spec", service("!thing 1"), "spec.tables[0].schema: invalid type"},
      {"integer tag over text", service("!!int twelve"), "spec.tables[0].schema: invalid value"},
      {"nesting of 128 from the root", service(std::string(124, '[') + std::string(124, ']')), "read"},
      {"one level more", service(std::string(125, '[') + std::string(125, ']')), "recursion limit exceeded"},
  });
  ScratchDirectory bundle;
  const auto path = bundle.write(
      "card.yaml",
      "kind: Service\nmetadata: {name: abc}\nspec: {tables: [{name: t, schema: {a: 007, b: 0x1F, c: -0b101, d: 1e3, e: .inf, "
      "f: yes, g: '123', h: 18446744073709551615, i: " +
          std::string(40, '9') + ", j: 1e400}}]}\n");
  const Json metadata = spec::card_spec_to_json_value(read_card_document(path).spec).at("tables").at(0).at("schema");
  EXPECT_EQ(metadata, Json::parse(R"({"a":"007","b":31,"c":-5,"d":1000.0,"e":null,"f":"yes","g":"123",)"
                                  R"("h":18446744073709551615,"i":1e40,"j":"1e400"})"));
}

}  // namespace
}  // namespace velk::client::card_document_readers_test
