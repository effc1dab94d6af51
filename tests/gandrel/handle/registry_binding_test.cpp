// The registry calls that act on a handle, against the table registry peer:
// registration of the bound table and where its identity goes, binding a
// registered table by name, and the layout cache with its one fetch at a
// time.

#include "gandrel/handle/registry_binding.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"
#include "gandrel/errors/gandrel_sink_error.hpp"
#include "gandrel/tables/table_registry_calls.hpp"
#include "spec/error/velk_error.hpp"
#include "support/fake_server.hpp"

namespace velk::gandrel::registry_binding_tests {
namespace {

using spec::table::ArrowField;
using spec::table::ArrowSchema;
using spec::table::ArrowTypeId;

velk::testing::FakeServer& tables_peer() {
  static velk::testing::FakeServer* peer = [] {
    velk::testing::FakeServer::Options options;
    options.dialect = "gandrel_tables";
    return new velk::testing::FakeServer(options);
  }();
  return *peer;
}

std::shared_ptr<Gandrel> peer_handle() {
  velk::testing::FakeServer& peer = tables_peer();
  return Gandrel::query_only(
      client::build_client(client::resolve_client_config(
                               client::EnvSource::fixed({{"VELK_ACCESS_TOKEN", "issued-binding"}}), {}, peer.url("")),
                           net::HttpClientOptions{peer.ca_file()}));
}

template <class T>
T block(runtime::Task<T> task) {
  return runtime::block_on(runtime::shared_runtime(), std::move(task));
}

TableConfig config_of(std::string fqn, std::vector<ArrowField> fields) {
  return table_config_from_schema(fqn, std::make_shared<const ArrowSchema>(ArrowSchema{std::move(fields), {}}));
}

ArrowField column(std::string name, ArrowTypeId id = ArrowTypeId::Utf8) {
  return ArrowField{std::move(name), spec::table::arrow_type(id), true, false, {}};
}

std::size_t sent(std::string_view method, std::string_view target) {
  std::size_t count = 0;
  for (const Json& request : tables_peer().requests()) {
    if (request.at("method") == method && request.at("target") == target) ++count;
  }
  return count;
}

std::string error_code_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const spec::CatalogueFailure& failure) {
    return std::string(spec::error_code_str(failure.to_velk_error()));
  }
  return "succeeded";
}

Json reply(int status, Json body, double delay = 0) {
  return Json{{"status", status}, {"body", body.dump()}, {"delay", delay}};
}

Json description_of(std::string namespace_, std::string name, Json user_fields) {
  return Json{{"entry",
               {{"namespace", namespace_},
                {"name", name},
                {"table_uid", "tbl-s"},
                {"status", "Active"},
                {"fingerprint", "fp-s"},
                {"registered_at", "2026-01-01T00:00:00Z"},
                {"updated_at", "2026-01-01T00:00:00Z"}}},
              {"user_fields", std::move(user_fields)},
              {"correlation_fields", Json::array()},
              {"physical_layout",
               {{"partition_granularity", "day"}, {"sort_keys", Json::array()}, {"bloom_columns", Json::array()}}}};
}

// Runs `call` on another thread once the peer has recorded `count` requests
// of the target, while the first call is still waiting for its reply.
void when_sent(std::string_view method, std::string_view target, std::size_t count, const std::function<void()>& call) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sent(method, target) < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(sent(method, target), count);
  call();
}

TEST(RegistryBinding, RegisteringWithoutABindingSendsNothing) {
  tables_peer().reset();
  auto handle = peer_handle();
  EXPECT_EQ(error_code_of([&] { block(register_gandrel_table(*handle)); }), "VELK_ZORV_412_NO_ACTIVE_TABLE");
  EXPECT_EQ(sent("POST", "/v1/gandrel/tables"), 0u);
}

TEST(RegistryBinding, RegistrationStoresTheIdentityInTheBinding) {
  tables_peer().reset();
  auto handle = peer_handle();
  handle->set_active_table(config_of("reg.twice", {column("level"), column("n", ArrowTypeId::Int64)}));
  EXPECT_EQ(block(register_gandrel_table(*handle)), ingest::TableRegistrationOutcome::Created);
  const ResolvedIdentity first = handle->active_table()->resolved().value();
  EXPECT_FALSE(first.table_uid.empty());

  handle->set_active_table(config_of("reg.twice", {column("level"), column("n", ArrowTypeId::Int64)}));
  EXPECT_FALSE(handle->active_table()->resolved());
  EXPECT_EQ(block(register_gandrel_table(*handle)), ingest::TableRegistrationOutcome::AlreadyExists);
  EXPECT_EQ(handle->active_table()->resolved(), first);

  handle->set_active_table(config_of("reg.twice", {column("level")}));
  EXPECT_EQ(error_code_of([&] { block(register_gandrel_table(*handle)); }),
            "VELK_ZORV_409_GANDREL_FINGERPRINT_MISMATCH");
  EXPECT_FALSE(handle->active_table()->resolved()) << "a refused registration leaves the binding as it was";
}

TEST(RegistryBinding, ABindingReplacedInFlightGetsTheIdentityOnlyWhenItDeclaresTheSameTable) {
  struct Case {
    const char* what;
    TableConfig replacement;
    bool resolved;
  };
  const std::vector<Case> cases{
      {"another table", config_of("reg.flight", {column("other")}), false},
      {"the same declaration", config_of("reg.flight", {column("a")}), true},
  };
  for (const Case& c : cases) {
    tables_peer().reset();
    tables_peer().script(
        "POST /v1/gandrel/tables",
        Json::array({reply(200, {{"outcome", "Created"}, {"table_uid", "t-9"}, {"fingerprint", "f-9"}}, 0.5)}));
    auto handle = peer_handle();
    handle->set_active_table(config_of("reg.flight", {column("a")}));
    std::thread registering([&] { block(register_gandrel_table(*handle)); });
    when_sent("POST", "/v1/gandrel/tables", 1, [&] { handle->set_active_table(c.replacement); });
    registering.join();
    EXPECT_EQ(handle->active_table()->resolved().has_value(), c.resolved) << c.what;
  }
}

TEST(RegistryBinding, UseTableBindsTheFetchedConfigurationAndAFailureKeepsTheBinding) {
  tables_peer().reset();
  auto handle = peer_handle();
  handle->set_active_table(config_of("keep.me", {column("a")}));
  EXPECT_EQ(error_code_of([&] { block(gandrel_use_table(*handle, "ops")); }), "VELK_ZORV_400_SCHEMA_PARSE");
  EXPECT_EQ(error_code_of([&] { block(gandrel_use_table(*handle, "ops.absent")); }),
            "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND");
  EXPECT_EQ(handle->active_table()->fqn(), "keep.me");
  EXPECT_EQ(sent("GET", "/v1/gandrel/tables/ops.absent"), 0u);
  EXPECT_EQ(sent("GET", "/v1/gandrel/tables/ops/absent"), 1u);

  block(gandrel_use_table(*handle, "zorv.eval.observations"));
  const TableConfig bound = handle->active_table().value();
  EXPECT_EQ(bound.table_namespace(), "zorv.eval");
  EXPECT_EQ(bound.name(), "observations");
  EXPECT_EQ(bound.resolved(), (ResolvedIdentity{"tbl-1", "fp-1"}));
  ASSERT_EQ(bound.user_columns()->fields.size(), 1u);
  EXPECT_EQ(bound.user_columns()->fields[0].name, "score");
  EXPECT_EQ(bound.user_columns()->fields[0].type.id, ArrowTypeId::Float64);
  EXPECT_EQ(bound.physical_layout()->partition_granularity, ingest::PartitionGranularity::Hour);
}

TEST(RegistryBinding, StoredColumnsThatCannotTravelAreRefused) {
  tables_peer().reset();
  tables_peer().script("GET /v1/gandrel/tables/ops/wide",
                       Json::array({reply(200, description_of("ops", "wide",
                                                              Json::array({Json{
                                                                  {"name", "u"},
                                                                  {"data_type", "UInt64"},
                                                              }})))}));
  EXPECT_EQ(error_code_of([&] { block(fetch_table_config(peer_handle()->client(), "ops.wide")); }),
            "VELK_ZORV_400_GANDREL_UNSUPPORTED_TYPE");
}

TEST(RegistryBinding, TheLayoutCacheFetchesOnceAndKeepsNoFailure) {
  tables_peer().reset();
  const std::string target = "/v1/gandrel/tables/ops/cached";
  const Json fields = Json::array({Json{{"name", "v"}, {"data_type", "Variant"}}});
  tables_peer().script("GET " + target, Json::array({reply(404, {{"code", "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND"}}),
                                                     reply(200, description_of("ops", "cached", fields), 0.5)}));
  auto handle = peer_handle();
  EXPECT_NE(error_code_of([&] { block(cached_table_description(handle, "ops.cached")); }), "succeeded");
  EXPECT_FALSE(handle->cached_description_lookup("ops.cached"));

  std::vector<LayoutCacheEntry> found(2);
  std::thread first([&] { found[0] = block(cached_table_description(handle, "ops.cached")); });
  when_sent("GET", target, 2, [&] { found[1] = block(cached_table_description(handle, "ops.cached")); });
  first.join();
  EXPECT_EQ(sent("GET", target), 2u) << "one failed fetch, then one fetch for both callers";
  EXPECT_EQ(found[0].user_columns, found[1].user_columns);
  EXPECT_EQ(*found[1].fqn, "ops.cached");
  ASSERT_EQ(found[1].user_columns->fields.size(), 1u);
  EXPECT_EQ(found[1].user_columns->fields[0].type.id, ArrowTypeId::Struct) << "a Variant column is its struct";

  EXPECT_EQ(error_code_of([&] { block(cached_table_description(handle, "ops")); }), "VELK_ZORV_400_SCHEMA_PARSE");
}

}  // namespace
}  // namespace velk::gandrel::registry_binding_tests
