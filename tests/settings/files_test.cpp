// The file helpers every file store is built on, apart from any store: where
// the user's config folder is, whether its parent can hold it, and the name
// the program runs under. How a store writes through them is tested with the
// INI store.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "kq/settings/files/folders.hpp"
#include "kq/settings/files/program_name.hpp"
#include "temp_folder.hpp"

namespace kq::settings::files {
namespace {

using testing::put_file;

// Sets the environment for one test and puts it back after.
class Environment {
 public:
  Environment() {
    for (Saved& saved : saved_) {
      if (const char* value = std::getenv(saved.name)) saved.value = value;
    }
  }
  ~Environment() {
    for (const Saved& saved : saved_) set(saved.name, saved.value);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved_[2] = {{"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
};

TEST(UserConfigFolder, FollowsAnAbsoluteXdgPathThenTheHomeThenThePasswordEntry) {
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  const std::filesystem::path account_home = entry->pw_dir;
  const struct {
    const char* name;
    std::optional<std::string> xdg, home;
    std::filesystem::path expected;
  } cases[] = {
      {"XDG absolute", "/x/config", "/h", "/x/config"},
      {"XDG relative: it would depend on the working folder", "config", "/h", "/h/.config"},
      {"XDG empty", "", "/h", "/h/.config"},
      {"XDG unset", std::nullopt, "/h", "/h/.config"},
      {"HOME relative", std::nullopt, "h", account_home / ".config"},
      {"HOME unset", std::nullopt, std::nullopt, account_home / ".config"},
  };
  const Environment environment;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Environment::set("XDG_CONFIG_HOME", c.xdg);
    Environment::set("HOME", c.home);
    EXPECT_EQ(user_config_folder(), c.expected);
  }
}

TEST(ConfigFolderParent, OnlyAFolderThatExistsCanHoldTheConfigFolder) {
  testing::TempFolder temp;
  std::filesystem::create_directories(temp.path() / "home");
  put_file(temp.path() / "plain file", "x");
  const struct {
    std::filesystem::path config;
    std::string reason;
  } cases[] = {
      {temp.path() / "home" / ".config", ""},
      {temp.path() / "home" / ".config/", ""},  // the separator is not a folder of its own
      {temp.path() / "gone" / ".config", "does not exist"},
      {temp.path() / "plain file" / ".config", "is not a folder"},
      {temp.path() / "plain file" / "below" / ".config", "does not exist"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unusable_parent(c.config), c.reason) << c.config;
  }
  EXPECT_EQ(without_trailing_separator("/x/.config/"), "/x/.config");
  EXPECT_EQ(without_trailing_separator("/x/.config"), "/x/.config");
  EXPECT_EQ(without_trailing_separator("/"), "/");
}

TEST(StartedProgramName, IsTheNameThisTestRunsUnder) {
  EXPECT_EQ(started_program_name(), "settings_files_test");
  EXPECT_EQ(started_section(), "settings_files_test");
}

}  // namespace
}  // namespace kq::settings::files
