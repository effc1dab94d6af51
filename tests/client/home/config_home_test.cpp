#include <gtest/gtest.h>

#include "client/home/config_home.hpp"

namespace velk::client {
namespace {

TEST(ConfigHomeTest, TheFirstSetVariableNamesTheHome) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::filesystem::path> home;
  };
  for (const Case& c : std::vector<Case>{
           {{{"VELK_CONFIG_HOME", "rel/home"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "rel/home"},
           {{{"VELK_CONFIG_HOME", ""}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/velk"},
           {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/velk"},
           {{{"HOME", "/h\xff"}}, std::nullopt},
           {{}, std::nullopt},
       }) {
    EXPECT_EQ(resolve_config_home(EnvSource::fixed(c.env)), c.home);
  }
}

}  // namespace
}  // namespace velk::client
