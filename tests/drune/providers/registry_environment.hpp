#pragma once

// Every provider variable unset for the scope, so that the default registry
// holds only what a test sets, whatever the environment of the test run.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.hpp"

namespace velk::drune {

class RegistryEnvironment {
 public:
  RegistryEnvironment() {
    for (const char* name : {"ANTHROPIC_API_KEY", "ANTHROPIC_VERSION", "ANTHROPIC_BETA", "ANTHROPIC_BASE_URL",
                             "GOOGLE_API_KEY", "GEMINI_API_KEY", "GOOGLE_API_BASE_URL", "OPENAI_API_KEY",
                             "GOOGLE_CLOUD_PROJECT", "VERTEX_PROJECT", "TALVEX_API_KEY"}) {
      cleared_.push_back(std::make_unique<velk::testing::ScopedEnv>(name, std::nullopt));
    }
  }
  void set(const char* name, std::string value) {
    cleared_.push_back(std::make_unique<velk::testing::ScopedEnv>(name, std::move(value)));
  }

 private:
  std::vector<std::unique_ptr<velk::testing::ScopedEnv>> cleared_;
};

}  // namespace velk::drune
