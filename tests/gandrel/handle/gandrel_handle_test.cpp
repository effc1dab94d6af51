// The handle's key prefix holds a digest of its credential, a query-only
// handle refuses every write naming the table, and the layout cache keeps
// what was fetched.

#include "gandrel/handle/gandrel_handle.hpp"

#include <gtest/gtest.h>

#include "base/runtime/shared_runtime.hpp"
#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"
#include "ingest/producer/scripted_sink.hpp"
#include "spec/error/velk_error.hpp"
#include "support/oracle.hpp"

namespace velk::gandrel::gandrel_handle_tests {
namespace {

using client::EnvSource;

client::VelkClient api_key_client(const std::string& server_url, const std::string& key) {
  return client::build_client(client::resolve_client_config(EnvSource::fixed({{"VELK_API_KEY", key}}), {}, server_url));
}

std::string python_sha256(const std::string& text) {
  return velk::testing::run_python(
             "import hashlib, json, sys\n"
             "for line in open(sys.argv[1]):\n"
             "    print(hashlib.sha256(json.loads(line).encode()).hexdigest())\n",
             {text})
      .front();
}

TEST(GandrelHandle, KeysProducersByTheEndpointAndADigestOfTheCredential) {
  const PoolKeyPrefix first = pool_key_prefix(api_key_client("http://127.0.0.1:9//", "velk_ak_one"));
  const PoolKeyPrefix again = pool_key_prefix(api_key_client("http://127.0.0.1:9", "velk_ak_one"));
  const PoolKeyPrefix other = pool_key_prefix(api_key_client("http://127.0.0.1:9", "velk_ak_two"));
  EXPECT_EQ(first.endpoint, "http://127.0.0.1:9");
  EXPECT_EQ(first.endpoint, again.endpoint);
  EXPECT_EQ(first.credential_fingerprint, again.credential_fingerprint);
  EXPECT_NE(first.credential_fingerprint, other.credential_fingerprint);
  EXPECT_EQ(first.credential_fingerprint, python_sha256("velk_ak_one"));
  EXPECT_EQ(first.credential_fingerprint.find("velk_ak"), std::string::npos);
}

TEST(GandrelHandle, FingerprintsADelegatedCredentialFromItsSubjectAudienceAndActor) {
  auto actor = api_key_client("http://127.0.0.1:9", "velk_ak_actor");
  const client::OnBehalfOfCredential delegated{net::SensitiveText("subject"), actor.shared_token_state(),
                                               client::TokenAudience::Gandrel};
  const std::string actor_print = credential_fingerprint(actor.token_state().credential());
  EXPECT_EQ(credential_fingerprint(delegated), python_sha256("subjectgandrel" + actor_print));
  const client::OnBehalfOfCredential for_velk{net::SensitiveText("subject"), actor.shared_token_state(),
                                              client::TokenAudience::Velk};
  EXPECT_EQ(credential_fingerprint(for_velk), python_sha256("subjectvelk" + actor_print));
  EXPECT_EQ(trim_endpoint("///"), "");
}

TEST(GandrelHandle, AQueryOnlyHandleRefusesEveryWriteOnItsFirstSend) {
  auto handle = Gandrel::query_only(api_key_client("http://127.0.0.1:9", "velk_ak_one"));
  try {
    runtime::block_on(runtime::shared_runtime(),
                      write_batch(handle->pool(), "ns.events", ingest::producer_testing::producer_rows(1)));
    ADD_FAILURE() << "the write was sent";
  } catch (const ingest::QueueError& error) {
    const spec::VelkError refusal = error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(refusal), "VELK_SPEC_400_VALIDATION");
    EXPECT_EQ(refusal.message(), "this Gandrel client was built with Gandrel::query_only and cannot write");
    EXPECT_EQ(refusal.details().dump(), R"({"table":"ns.events"})");
  }

  ingest_producer_for_table(*handle->pool(), "ns.events", ingest::producer_testing::user_fields(), {R"({"n": 1})"},
                            std::nullopt, std::nullopt);
  EXPECT_EQ(handle->producer_count(), 1u);
  try {
    runtime::block_on(runtime::shared_runtime(), handle->flush());
    ADD_FAILURE() << "the flush succeeded";
  } catch (const ingest::QueueError& error) {
    EXPECT_EQ(error.to_velk_error().details().dump(), R"({"table":"ns.events"})");
  }
  runtime::block_on(runtime::shared_runtime(), handle->shutdown());
  EXPECT_EQ(handle->producer_count(), 0u);
  EXPECT_EQ(handle->dropped(), 0u);
}

TEST(GandrelHandle, TheLayoutCacheKeepsWhatWasFetched) {
  auto handle = Gandrel::query_only(api_key_client("http://127.0.0.1:9", "velk_ak_one"));
  EXPECT_FALSE(handle->cached_description_lookup("ns.events"));
  auto columns = std::make_shared<const spec::table::ArrowSchema>(
      spec::table::ArrowSchema{ingest::producer_testing::user_fields(), {}});
  handle->cache_description(LayoutCacheEntry{std::make_shared<const std::string>("ns.events"), columns});
  const auto found = handle->cached_description_lookup("ns.events");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found->fqn, "ns.events");
  EXPECT_EQ(found->user_columns, columns);
  EXPECT_FALSE(handle->cached_description_lookup("ns.other"));
  handle->cache_description(LayoutCacheEntry{std::make_shared<const std::string>("ns.events"),
                                             std::make_shared<const spec::table::ArrowSchema>()});
  EXPECT_EQ(handle->cached_description_lookup("ns.events")->user_columns, columns) << "an entry is never replaced";
}

}  // namespace
}  // namespace velk::gandrel::gandrel_handle_tests
