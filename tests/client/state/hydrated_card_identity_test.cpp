// Aliases name their files "aliases/<alias>.yaml", so only safe ones pass.

#include <gtest/gtest.h>

#include <string>

#include "client/state/hydrated_card_identity.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::hydrated_card_identity_test {
namespace {

using velk::testing::VelkErrorOutcome;

TEST(HydratedCardIdentity, OnlySafeAliasesPass) {
  for (const std::string safe : {"shop", "Shop-2_b", ".hidden", "...", "a.b"}) {
    SCOPED_TRACE(safe);
    EXPECT_NO_THROW(check_alias_safe(safe));
  }
  for (const std::string unsafe : {"", ".", "..", "a/b", "a\\b", "a b", "caf\xc3\xa9", "a\n"}) {
    SCOPED_TRACE(unsafe);
    EXPECT_EQ(velk::testing::velk_error_outcome_of([&] { check_alias_safe(unsafe); }, "safe"),
              (VelkErrorOutcome{"VELK_SDK_400_INVALID_STATE_BUNDLE", "hydrated bundle contains an unsafe alias",
                                Json{{"alias", unsafe}}}));
  }
}

}  // namespace
}  // namespace velk::client::hydrated_card_identity_test
