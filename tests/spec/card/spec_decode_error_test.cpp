#include <gtest/gtest.h>

#include "spec/card/spec_decode_error.hpp"

namespace velk::spec {
namespace {

TEST(SpecDecodeError, TextFormNamesKindAndMessage) {
  const SpecDecodeError error("External", "External is a forward-compatibility variant; use a named card kind");
  EXPECT_STREQ(
      error.what(),
      "spec decode failed for kind External: External is a forward-compatibility variant; use a named card kind");
  EXPECT_EQ(error.kind(), "External");
}

}  // namespace
}  // namespace velk::spec
