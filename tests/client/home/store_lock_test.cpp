#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "client/home/saved_logins.hpp"
#include "client/home/store_lock.hpp"
#include "client/home/temp_home.hpp"

namespace velk::client {
namespace {

SavedLogin login_for(std::string tenant) {
  return SavedLogin{"https://velk.example", std::move(tenant), net::SensitiveText("at"),
                    time::UtcInstant{1'900'000'000, 0}, net::SensitiveText("rt")};
}

// Two processes that each save their own logins at once lose none: every
// read-modify-write holds the store lock.
TEST(StoreLockTest, TwoProcessesSavingAtOnceLoseNoLogin) {
  TempHome home;
  const StoreFile file = StoreFile::credentials(home.dir());
  constexpr int kPerProcess = 15;
  std::vector<pid_t> children;
  for (const char* prefix : {"a", "b"}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 0;
      try {
        for (int i = 0; i < kPerProcess; ++i) save_login(file, login_for(prefix + std::to_string(i)));
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> tenants;
  for (const SavedLogin& login : load_saved_logins(file)) tenants.insert(login.tenant_key);
  EXPECT_EQ(tenants.size(), 2U * kPerProcess);
}

TEST(StoreLockTest, ABoundedWaitGivesUpWithAClearError) {
  TempHome home;
  const StoreLock held = lock_config_home(home.dir());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      store_outcome([&] { lock_config_home_within(home.dir(), std::chrono::milliseconds(150)); }),
      "io: credential file IO failed: the store lock on " + home.dir().string() + " was not released within 150 ms");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST(StoreLockTest, TheLockIsFreeAgainOnceReleased) {
  TempHome home;
  { const StoreLock first = lock_config_home(home.dir()); }
  EXPECT_EQ(store_outcome([&] { lock_config_home_within(home.dir(), std::chrono::milliseconds(0)); }), "ok");
}

}  // namespace
}  // namespace velk::client
