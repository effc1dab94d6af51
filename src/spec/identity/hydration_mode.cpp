#include "spec/identity/hydration_mode.hpp"

namespace velk::spec {

std::string_view hydration_mode_text(HydrationMode mode) noexcept {
  switch (mode) {
    case HydrationMode::Metadata: return "metadata";
    case HydrationMode::Complete: return "complete";
  }
  return "complete";
}

}  // namespace velk::spec
