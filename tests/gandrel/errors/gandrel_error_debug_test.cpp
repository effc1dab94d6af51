#include "gandrel/errors/gandrel_error_debug.hpp"

#include <gtest/gtest.h>

namespace velk::gandrel {
namespace {

using spec::GandrelError;
using spec::GandrelErrorKind;

TEST(DebugGandrelError, NamesTheVariantAndItsFieldsOnOneLineOrOneAField) {
  const GandrelError unit(GandrelErrorKind::NoActiveTable);
  EXPECT_EQ(debug_gandrel_error(unit), "NoActiveTable");
  EXPECT_EQ(debug_gandrel_error(unit, true), "NoActiveTable");

  const GandrelError mismatch(GandrelErrorKind::UnsupportedType, {std::string("n \"x\""), std::string("UInt64")});
  EXPECT_EQ(debug_gandrel_error(mismatch), R"(UnsupportedType { field: "n \"x\"", data_type: "UInt64" })");
  EXPECT_EQ(debug_gandrel_error(mismatch, true),
            "UnsupportedType {\n    field: \"n \\\"x\\\"\",\n    data_type: \"UInt64\",\n}");
}

}  // namespace
}  // namespace velk::gandrel
