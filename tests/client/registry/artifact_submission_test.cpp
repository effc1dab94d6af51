#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "client/registry/artifact_submission.hpp"
#include "client/registry/registry_error.hpp"
#include "support/oracle.hpp"
#include "support/platform_peer.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client {
namespace {

using testing::block;
using velk::testing::command_line;
using velk::testing::ScratchDirectory;
using velk::testing::VelkErrorOutcome;

loader::CardSubmission card(std::string_view name, std::vector<loader::ArtifactManifestEntry> artifacts) {
  loader::CardSubmission submission;
  submission.api_version = "velk/v1";
  submission.kind = spec::CardKind::Model;
  submission.metadata.name = spec::CardName::parse(name);
  submission.metadata.space = spec::SpaceName::parse("team");
  submission.spec = Json::parse(R"({"z":1,"a":"b"})");
  submission.artifacts = std::move(artifacts);
  return submission;
}

loader::ArtifactManifestEntry declared(std::string path) {
  return loader::ArtifactManifestEntry{std::move(path), std::nullopt, std::nullopt, std::nullopt};
}

// Python's SHA-256 of the file in padded standard base64.
std::string python_sha256(const std::filesystem::path& file) {
  return command_line(
      "python3 -c 'import base64,hashlib,sys; "
      "print(base64.b64encode(hashlib.sha256(open(sys.argv[1],\"rb\").read()).digest()).decode())' '" +
      file.string() + "'");
}

// b3sum of the artifact list as Python writes it with sorted keys and no
// whitespace (RFC 8785 for these values).
std::string b3sum_of_manifest(const std::vector<loader::ArtifactManifestEntry>& artifacts,
                              const ScratchDirectory& scratch) {
  Json list = Json::array();
  for (const auto& entry : artifacts) {
    Json object = Json::object();
    object["relative_path"] = entry.relative_path;
    object["content_type"] = entry.content_type ? Json(*entry.content_type) : Json(nullptr);
    if (entry.sha256) object["sha256"] = *entry.sha256;
    if (entry.size_bytes) object["size_bytes"] = *entry.size_bytes;
    list.push_back(object);
  }
  const std::filesystem::path input = scratch.write("manifest-input.json", list.dump());
  const std::filesystem::path canonical = scratch.path() / "manifest.json";
  command_line(
      "python3 -c 'import json,sys; v=json.load(open(sys.argv[1])); "
      "open(sys.argv[2],\"w\",encoding=\"utf-8\").write(json.dumps(v,sort_keys=True,separators=(\",\",\":\"),"
      "ensure_ascii=False))' '" +
      input.string() + "' '" + canonical.string() + "'");
  return command_line("b3sum --no-names '" + canonical.string() + "'");
}

VelkErrorOutcome failure_of(const RegistrationRequest& request) {
  try {
    block(build_submission(request));
  } catch (const RegistryError& error) {
    return velk::testing::velk_error_outcome(error.to_velk_error());
  }
  return {"success", "", Json()};
}

TEST(ArtifactSubmissionTest, HashesFilesAsPythonDoes) {
  const ScratchDirectory scratch;
  std::string large(200001, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
  for (const std::string& content : {large, std::string()}) {
    const std::filesystem::path file = scratch.write("artifact.bin", content);
    const ArtifactDigest digest = hash_artifacts(file);
    EXPECT_EQ(digest.sha256, python_sha256(file));
    EXPECT_EQ(digest.size_bytes, content.size());
  }
  EXPECT_EQ(hash_artifacts(scratch.write("empty", "")).sha256, "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

TEST(ArtifactSubmissionTest, ManifestHashIsTheBlake3OfTheCanonicalArtifactList) {
  const ScratchDirectory scratch;
  const std::vector<loader::ArtifactManifestEntry> artifacts = {
      {"B.bin", "c2hh", 3, std::nullopt},
      {"a.bin", "x\"y\\z\t\x01/", 18446744073709551615u, "application/x-\xc3\xa9"},
      {"b.bin", std::nullopt, std::nullopt, "text/plain"},
  };
  EXPECT_EQ(artifact_manifest_hash(artifacts), b3sum_of_manifest(artifacts, scratch));
  EXPECT_EQ(artifact_manifest_hash({declared("x")}).size(), 64u);
}

TEST(ArtifactSubmissionTest, PreparesEveryCardAndLeavesTheRequestAlone) {
  const ScratchDirectory scratch;
  RegistrationRequest request;
  request.artifact_sources["a.bin"] = scratch.write("files/a", "alpha");
  request.artifact_sources["b.bin"] = scratch.write("files/b", "beta");
  request.artifact_sources["B.bin"] = scratch.write("files/B", "");
  loader::ArtifactManifestEntry b = declared("b.bin");
  b.size_bytes = 4;
  b.content_type = "text/plain";
  request.submissions.push_back(card("first", {b, declared("a.bin"), declared("B.bin")}));
  request.submissions.push_back(card("second", {declared("a.bin")}));
  loader::CardSubmission bare = card("third", {});
  bare.metadata.artifact_hash = "stale";
  request.submissions.push_back(bare);
  const RegistrationRequest before = request;

  const PreparedSubmission prepared = block(build_submission(request));
  EXPECT_EQ(request.submissions, before.submissions);
  EXPECT_EQ(prepared.artifact_sources, request.artifact_sources);
  ASSERT_EQ(prepared.submissions.size(), 3u);
  const auto& first = prepared.submissions[0].artifacts;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].relative_path, "B.bin");
  EXPECT_EQ(first[1].relative_path, "a.bin");
  EXPECT_EQ(first[2].relative_path, "b.bin");
  EXPECT_EQ(first[1].sha256, python_sha256(request.artifact_sources["a.bin"]));
  EXPECT_EQ(first[1].size_bytes, 5u);
  EXPECT_EQ(first[2].content_type, "text/plain");
  EXPECT_EQ(prepared.submissions[0].metadata.artifact_hash, b3sum_of_manifest(first, scratch));
  EXPECT_EQ(prepared.submissions[1].artifacts.at(0), first[1]);
  EXPECT_EQ(prepared.submissions[2].metadata.artifact_hash, std::nullopt);

  const std::string body = write_registration_request_body({prepared.submissions[1], prepared.submissions[2]});
  EXPECT_EQ(body,
            R"({"submissions":[{"apiVersion":"velk/v1","kind":"Model","metadata":{"name":"second","space":"team",)"
            R"("artifact_hash":")" +
                *prepared.submissions[1].metadata.artifact_hash +
                R"("},"spec":{"z":1,"a":"b"},"artifacts":[{"relative_path":"a.bin","sha256":")" + *first[1].sha256 +
                R"(","size_bytes":5,"content_type":null}]},{"apiVersion":"velk/v1","kind":"Model",)"
                R"("metadata":{"name":"third","space":"team"},"spec":{"z":1,"a":"b"},"artifacts":[]}]})");
  EXPECT_EQ(write_registration_request_body({}), R"({"submissions":[]})");
}

TEST(ArtifactSubmissionTest, RefusesTheFirstFaultInItsOrder) {
  const ScratchDirectory scratch;
  const std::filesystem::path alpha = scratch.write("a", "alpha");
  const std::string alpha_hex = command_line("sha256sum '" + alpha.string() + "' | cut -c1-64");
  struct Case {
    std::vector<loader::ArtifactManifestEntry> artifacts;
    std::map<std::string, std::filesystem::path> sources;
    VelkErrorOutcome expected;
  };
  const Case cases[] = {
      // Size and digest both wrong: the size is reported; an undeclared
      // source comes only after hashing.
      {{{"a.bin", "AAAA", 9, std::nullopt}},
       {{"a.bin", alpha}, {"extra.bin", alpha}},
       {"VELK_REGISTRY_400_MANIFEST_HASH_MISMATCH", "local artifact size does not match its manifest",
        Json{{"relative_path", "a.bin"}, {"expected_size_bytes", 9}, {"actual_size_bytes", 5}}}},
      // The same digest written in hex is not the declared form.
      {{{"a.bin", alpha_hex, 5, std::nullopt}},
       {{"a.bin", alpha}},
       {"VELK_REGISTRY_400_MANIFEST_HASH_MISMATCH", "local artifact digest does not match its manifest",
        Json{{"relative_path", "a.bin"}}}},
      {{declared("b.bin"), declared("a.bin")},
       {{"b.bin", alpha}, {"c.bin", alpha}},
       {"VELK_REGISTRY_400_UPLOAD_INTERRUPTED", "a declared artifact has no local source",
        Json{{"relative_path", "a.bin"}}}},
      {{declared("a.bin")},
       {{"a.bin", alpha}, {"c.bin", alpha}, {"b.bin", alpha}},
       {"VELK_REGISTRY_400_INVALID_ARTIFACT_PATH", "a local artifact source is not declared by any submission",
        Json{{"relative_path", "b.bin"}}}},
      {{declared("a.bin")},
       {{"a.bin", scratch.path() / "missing"}},
       {"VELK_REGISTRY_400_UPLOAD_INTERRUPTED", "local artifact materialization failed", Json::object()}},
  };
  for (const Case& c : cases) {
    RegistrationRequest request;
    request.submissions.push_back(card("model", c.artifacts));
    request.artifact_sources = c.sources;
    EXPECT_EQ(failure_of(request), c.expected);
  }
}

}  // namespace
}  // namespace velk::client
