#include "agent/journal_entry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velk::agent {
namespace {

TEST(JournalInputPreview, KeepsShortInputsAndCutsLongOnesOnACharacterBoundary) {
  EXPECT_EQ(journal_input_preview(""), "");
  EXPECT_EQ(journal_input_preview(std::string(4096, 'a')), std::string(4096, 'a'));
  EXPECT_EQ(journal_input_preview(std::string(5000, 'a')), std::string(4096, 'a') + "\u2026 [truncated]");
  // "é" takes bytes 4095 and 4096: the cut comes before it.
  const std::string split = std::string(4095, 'a') + "\u00e9" + std::string(10, 'b');
  EXPECT_EQ(journal_input_preview(split), std::string(4095, 'a') + "\u2026 [truncated]");
  // A four-byte character starting at byte 4094 is dropped whole.
  const std::string emoji = std::string(4094, 'a') + "\U0001F600" + "b";
  EXPECT_EQ(journal_input_preview(emoji), std::string(4094, 'a') + "\u2026 [truncated]");
}

}  // namespace
}  // namespace velk::agent
