#include <gtest/gtest.h>

#include "spec/identity/hydration_mode.hpp"

namespace velk::spec {
namespace {

TEST(HydrationModeText, NamesEachMode) {
  EXPECT_EQ(hydration_mode_text(HydrationMode::Metadata), "metadata");
  EXPECT_EQ(hydration_mode_text(HydrationMode::Complete), "complete");
}

}  // namespace
}  // namespace velk::spec
