/*
 * Tests the INI-backed settings store against a real temporary folder. Each test builds an
 * IniStore through the fixture, which points it at a private config folder, can inject a hook that
 * fails or kills a write at a chosen WriteStep, and captures the store's reports in `said`. Tests
 * read and write directly or through Settings, then check the file's bytes, modes, inodes and any
 * leftover files. Several tests fork or use in_child so that a process can be killed, limited or
 * stripped of rights without touching the test runner. Reports of lost saves are expected only
 * once the store closes or the process ends, so many checks sit after a closing brace.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <thread>

#include "kq/settings/ini/detail/ini_store.hpp"
#include "kq/settings/ini/document.hpp"
#include "kq/settings/ini/ini_store.hpp"
#include "kq/settings/keys.hpp"
#include "kq/settings/native.hpp"
#include "temp_folder.hpp"

namespace kq::settings::ini {
namespace {

using detail::max_file_size;
using detail::StepHook;
using detail::WriteStep;
using testing::file_text;
using testing::in_child;
using testing::put_file;

using namespace std::string_literals;

// Section the tests write to. Because the fixture's program name is this plus ".exe", it is also
// the prefix the store's reports are expected to carry.
constexpr std::string_view section = "KQ-REZ-V1";

// Each test gets a fresh temporary folder. config, folder and file are the paths the store is
// expected to use, with the KQ_REZ app folder inside the config folder.
struct IniStoreTest : ::testing::Test {
  testing::TempFolder temp;
  std::filesystem::path config = temp.path() / "config";
  std::filesystem::path folder = config / "KQ_REZ";
  std::filesystem::path file = folder / "settings.ini";
  std::vector<std::string> said;  // the lines the store put on stderr

  // The optional hook is called at each WriteStep and returns an errno to refuse that step, or 0
  // to let it through. Reports go into `said` so tests can check what was said and when.
  IniStore store(StepHook hook = {}) {
    IniOptions options;
    options.config_folder = config;
    options.program_name = [] { return std::string(section) + ".exe"; };
    detail::IniTestHooks hooks;
    hooks.step_hook = std::move(hook);
    hooks.report = [this](std::string_view line) { said.emplace_back(line); };
    // Each call makes a separate store, so a second store in a test reads what is on disk rather
    // than anything the first one held.
    return IniStore(std::move(options), std::move(hooks));
  }

  // A settings file as a user might have left it.
  void seed(const std::string& bytes) {
    // create_directories makes config and folder as well, with the process's default modes rather
    // than any the store would choose.
    std::filesystem::create_directories(folder);
    put_file(file, bytes);
  }

  // Everything in the folder but the settings file.
  std::set<std::string> litter() const {
    // Used after writes to show that no temporary or lock file was left behind. A link's target
    // placed in the folder counts as litter too.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name != "settings.ini") names.insert(name);
    }
    return names;
  }
};

mode_t mode_of(const std::filesystem::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  // Masking with 07777 drops the file-type bits so tests compare against 0700 or 0600 directly. If
  // stat fails, the zeroed struct gives 0.
  return status.st_mode & 07777;
}

ino_t inode_of(const std::filesystem::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  // Equal inodes before and after a write mean the file was not replaced; a rename of a new copy
  // would give a different inode.
  return status.st_ino;
}

// A comment, the tested section with MAIN_Left=1, and a line that is no key=value: used wherever a
// test must show these bytes survive.
const std::string hand_edited = "; kept\n[KQ-REZ-V1]\nMAIN_Left=1\nodd line\n";

// With nothing on disk, reads return the built-in defaults, and the raw read's default comes back
// as text (-7 gives "-7"). No read may create even the config folder.
TEST_F(IniStoreTest, EmptyStoreGivesTheDefaultsAndReadingCreatesNothing) {
  IniStore ini = store();
  Settings settings(ini);
  EXPECT_EQ(settings.read_placement(MAIN_Left), 1000);
  EXPECT_EQ(settings.read_placement(MAIN_Width), 4410);
  EXPECT_EQ(settings.read_placement(ABOUT_Height), 2415);
  EXPECT_EQ(settings.read_option(AlwaysOnTop_TICKBOX), 1);
  EXPECT_EQ(settings.read_option(AUTOSTART_TICKBOX), 1);
  EXPECT_EQ(ini.read(application, section, "nothing", -7), "-7");
  EXPECT_FALSE(std::filesystem::exists(config));
}

// The first write creates the config folder, app folder and file with owner-only modes. Keys
// appear in write order under one section header.
TEST_F(IniStoreTest, WrittenValuesReadBackFromAPrivateFile) {
  IniStore ini = store();
  Settings settings(ini);
  settings.write_placement(MAIN_Left, 1234.5f);
  settings.write_placement(MAIN_Top, -20);
  settings.write_option(AUTOSTART_TICKBOX, 0);
  EXPECT_EQ(settings.read_placement(MAIN_Left), 1234.5f);
  EXPECT_EQ(settings.read_placement(MAIN_Top), -20);
  EXPECT_EQ(settings.read_option(AUTOSTART_TICKBOX), 0);
  // The float 1234.5 is written as "1234.5" and -20 as "-20", with LF endings when the store
  // creates the file itself.
  EXPECT_EQ(file_text(file), "[KQ-REZ-V1]\nMAIN_Left=1234.5\nMAIN_Top=-20\nAUTOSTART_TICKBOX=0\n");
  EXPECT_EQ(mode_of(config), 0700u);
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_TRUE(litter().empty());  // no lock file either: the folder is locked
  EXPECT_TRUE(said.empty());

  // The same value again leaves the file as it is.
  const ino_t before = inode_of(file);
  settings.write_placement(MAIN_Left, 1234.5f);
  // Writing an unchanged value leaves the file alone, so its inode is the same as before.
  EXPECT_EQ(inode_of(file), before);
}

// Section names with blanks, brackets, '=', non-ASCII bytes, a backslash lookalike and a tab must
// be stored in some form that parses back to the same name.
TEST_F(IniStoreTest, EverySectionNameRoundTripsThroughTheFile) {
  const std::string names[] = {"with blanks",   "[brackets]", "a]b[c",    "x=y",
                               "dritt\xC3\xA9", "\\x41",      "tab\there"};
  IniStore ini = store();
  for (const std::string& name : names) ini.write(application, name, "MAIN_Left", name);
  // A second store can only learn these values from the file, so this proves the round trip
  // through disk.
  IniStore fresh = store();
  for (const std::string& name : names) EXPECT_EQ(fresh.read(application, name, "MAIN_Left", 0), name);
  // None of the odd names collides with the plain section, where the key stays unset.
  EXPECT_EQ(fresh.read(application, section, "MAIN_Left", 0), "0");
}

TEST_F(IniStoreTest, AHandEditedFileKeepsItsCommentsAndUnknownLines) {
  // The seed has a UTF-8 byte order mark, CRLF endings, blanks around '=', an unknown line, and a
  // second section holding the same key.
  seed("\xEF\xBB\xBF; mine\r\n[KQ-REZ-V1]\r\nMAIN_Left = 77\r\nwhatever\r\n[other]\r\nMAIN_Left=5\r\n");
  IniStore ini = store();
  Settings settings(ini);
  // Blanks around '=' are tolerated, and the MAIN_Left under [other] is not the one read.
  EXPECT_EQ(settings.read_placement(MAIN_Left), 77);
  settings.write_placement(MAIN_Top, 88);
  // The new key is added at the end of its own section, before [other], with the file's CRLF
  // ending. Every other byte is unchanged.
  EXPECT_EQ(file_text(file),
            "\xEF\xBB\xBF; mine\r\n[KQ-REZ-V1]\r\nMAIN_Left = "
            "77\r\nwhatever\r\nMAIN_Top=88\r\n[other]\r\nMAIN_Left=5\r\n");
}

TEST_F(IniStoreTest, OldMacLineEndingsAndWholeNumbersInOtherFormsReadAsWritten) {
  // Lone CR endings, no final newline, and whole numbers spelled 1440.0, 0.0 or 1E0 must all be
  // understood.
  seed("[KQ-REZ-V1]\rMAIN_Left=1440.0\rAUTOSTART_TICKBOX=0.0\rAlwaysOnTop_TICKBOX=1E0");
  IniStore ini = store();
  Settings settings(ini);
  EXPECT_EQ(settings.read_placement(MAIN_Left), 1440);
  EXPECT_EQ(settings.read_option(AUTOSTART_TICKBOX), 0);
  EXPECT_EQ(settings.read_option(AlwaysOnTop_TICKBOX), 1);
  settings.write_placement(MAIN_Left, 5);
  // Only MAIN_Left's value changes. The other values keep their spelling, and the file keeps CR
  // endings and no final newline.
  EXPECT_EQ(file_text(file), "[KQ-REZ-V1]\rMAIN_Left=5\rAUTOSTART_TICKBOX=0.0\rAlwaysOnTop_TICKBOX=1E0");
}

TEST_F(IniStoreTest, GarbledValuesAndFilesReadAsTheDefaults) {
  // Each seed must read as the defaults. The first has values that are not numbers, empty, too
  // large for a float, NaN, too large for a tick box, or not whole. The second is binary with NUL
  // bytes and an unclosed header. The third is an empty file.
  const std::string files[] = {
      "[KQ-REZ-V1]\nMAIN_Left=abc\nMAIN_Top=\nMAIN_Width=1e99\nMAIN_Height=nan\n"
      "AlwaysOnTop_TICKBOX=40000\nAUTOSTART_TICKBOX=1.5\n",
      "\x7F"
      "ELF\0\0\x01\xFF\xFE[KQ-REZ-V1\n\0MAIN_Left=3\n"s,
      "",
  };
  for (const std::string& bytes : files) {
    seed(bytes);
    IniStore ini = store();
    Settings settings(ini);
    EXPECT_EQ(settings.read_placement(MAIN_Left), 1000);
    EXPECT_EQ(settings.read_placement(MAIN_Top), 1000);
    EXPECT_EQ(settings.read_placement(MAIN_Width), 4410);
    EXPECT_EQ(settings.read_placement(MAIN_Height), 350);
    EXPECT_EQ(settings.read_option(AlwaysOnTop_TICKBOX), 1);
    EXPECT_EQ(settings.read_option(AUTOSTART_TICKBOX), 1);
    // A write still works and keeps what it could not understand.
    settings.write_option(AUTOSTART_TICKBOX, 0);
    EXPECT_EQ(settings.read_option(AUTOSTART_TICKBOX), 0);
    // The first 12 bytes of each seed must still be in the file after the write, so content the
    // parser did not understand is carried over, not dropped.
    EXPECT_NE(file_text(file).find(bytes.substr(0, 12)), std::string::npos);
  }
}

// Three cases are placed at the settings path: a directory, a FIFO, or a file larger than
// max_file_size. In each, reads give the default, writes throw, and the path is left as it was
// with nothing beside it.
TEST_F(IniStoreTest, WhatCannotBeReadIsLeftAloneAndFailsTheWrite) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"a folder", [&] { std::filesystem::create_directories(file); }},
      {"a pipe", [&] { ::mkfifo(file.c_str(), 0600); }},
      {"a huge file", [&] { put_file(file, std::string(max_file_size + 1, 'x')); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    make();
    // symlink_status looks at the path itself, so comparing it afterwards shows the directory or
    // FIFO was not replaced.
    const auto kind = std::filesystem::symlink_status(file).type();
    // Only the regular file has a size. The 0 for the other cases skips the size check below.
    const auto size = std::filesystem::is_regular_file(file) ? std::filesystem::file_size(file) : 0;
    IniStore ini = store();
    EXPECT_EQ(ini.read(application, section, "MAIN_Left", 1000), "1000");
    EXPECT_THROW(ini.write(application, section, "MAIN_Left", "5"), WriteError);
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), kind);
    if (size != 0) {
      EXPECT_EQ(std::filesystem::file_size(file), size);
    }
    EXPECT_TRUE(litter().empty());
  }
}

// The config folder would have to lie under a regular file, so no folder can be made. The write
// throws, a read still gives the default, and the plain file is untouched.
TEST_F(IniStoreTest, AFolderThatCannotBeCreatedFailsTheWrite) {
  std::filesystem::create_directories(temp.path());
  put_file(temp.path() / "plain file", "x");
  IniOptions options;
  options.config_folder = temp.path() / "plain file" / "config";
  detail::IniTestHooks hooks;
  // Reports are discarded here; only the exception and the disk are checked.
  hooks.report = [](std::string_view) {};
  IniStore ini(std::move(options), std::move(hooks));
  EXPECT_THROW(ini.write(application, section, "MAIN_Left", "5"), WriteError);
  EXPECT_EQ(ini.read(application, section, "MAIN_Left", 1000), "1000");
  EXPECT_EQ(file_text(temp.path() / "plain file"), "x");
}

// Empty, ".", ".." and a name holding '/' cannot serve as one folder name. Writes with them are
// refused, and reads give the default.
TEST_F(IniStoreTest, AnApplicationNameThatCannotBeAFolderIsRefused) {
  IniStore ini = store();
  for (const char* app : {"", ".", "..", "a/b"}) {
    EXPECT_THROW(ini.write(app, section, "k", "v"), WriteError) << app;
    EXPECT_EQ(ini.read(app, section, "k", 3), "3");
  }
}

TEST_F(IniStoreTest, ARefusedStepLosesNothing) {
  // Whichever step is refused with ENOSPC, both writes throw and the file keeps its bytes. The
  // store still reads the old value, and no temporary or lock file is left.
  for (const WriteStep refused : {WriteStep::lock, WriteStep::create_temp, WriteStep::write_temp,
                                  WriteStep::sync_temp, WriteStep::rename}) {
    SCOPED_TRACE(static_cast<int>(refused));
    seed(hand_edited);
    {
      // The hook returns ENOSPC for the chosen step only and 0 for every other step.
      IniStore ini = store([refused](WriteStep step) { return step == refused ? ENOSPC : 0; });
      EXPECT_THROW(ini.write(application, section, "MAIN_Left", "2"), WriteError);
      EXPECT_THROW(ini.write(application, section, "MAIN_Top", "3"), WriteError);
      EXPECT_EQ(file_text(file), hand_edited);
      // The refused value is not served from memory: the read gives "1", the value on disk.
      EXPECT_EQ(ini.read(application, section, "MAIN_Left", 0), "1");
      EXPECT_TRUE(litter().empty());
      EXPECT_TRUE(said.empty());  // said when the store closes
    }
    // The lost saves said in one line, with their keys and the reason.
    ASSERT_EQ(said.size(), 1u);
    // Both lost keys share one reason, so they appear together on a single line, in the order they
    // were lost.
    EXPECT_TRUE(said[0].starts_with("KQ-REZ-V1: cannot save MAIN_Left, MAIN_Top: ")) << said[0];
    EXPECT_NE(said[0].find(std::strerror(ENOSPC)), std::string::npos) << said[0];
    // The reason must not name the temporary copy (".tmp-").
    EXPECT_EQ(said[0].find(".tmp-"), std::string::npos) << said[0];
    said.clear();
  }
}

// Lost keys are grouped by reason text and joined with ", " in the order first lost. Groups appear
// in the order their reasons were first met. A key later saved drops out, and a key lost again
// moves to its newest reason.
TEST_F(IniStoreTest, LostSavesAreSaidInOneLineForEachReason) {
  // Each write refused at the step its key names, with the error given, or
  // let through (0): as a disk that fills up and is freed again.
  struct Write {
    const char* key;
    WriteStep step;
    int error;
  };
  const struct {
    const char* name;
    std::vector<Write> writes;
    std::vector<std::string> lines;  // each after "KQ-REZ-V1: cannot save "
  } cases[] = {
      {"one reason, four keys",
       {{"MAIN_Left", WriteStep::write_temp, ENOSPC},
        {"MAIN_Top", WriteStep::write_temp, ENOSPC},
        {"AlwaysOnTop_TICKBOX", WriteStep::write_temp, ENOSPC},
        {"AUTOSTART_TICKBOX", WriteStep::write_temp, ENOSPC}},
       {"MAIN_Left, MAIN_Top, AlwaysOnTop_TICKBOX, AUTOSTART_TICKBOX: cannot write the new copy of {file}: " +
        std::string(std::strerror(ENOSPC))}},
      {"two reasons, a line each, in the order first met",
       {{"MAIN_Left", WriteStep::sync_temp, EIO},
        {"MAIN_Top", WriteStep::rename, EROFS},
        {"ABOUT_Left", WriteStep::sync_temp, EIO}},
       {"MAIN_Left, ABOUT_Left: cannot sync the new copy of {file}: " + std::string(std::strerror(EIO)),
        "MAIN_Top: cannot replace {file}: " + std::string(std::strerror(EROFS))}},
      {"a key saved later is not lost",
       {{"MAIN_Left", WriteStep::write_temp, ENOSPC},
        {"MAIN_Top", WriteStep::write_temp, ENOSPC},
        {"MAIN_Left", WriteStep::write_temp, 0}},
       {"MAIN_Top: cannot write the new copy of {file}: " + std::string(std::strerror(ENOSPC))}},
      {"a key lost twice is named once, under its last reason",
       {{"MAIN_Left", WriteStep::write_temp, ENOSPC},
        {"MAIN_Left", WriteStep::write_temp, ENOSPC},
        {"MAIN_Top", WriteStep::sync_temp, EIO},
        {"MAIN_Top", WriteStep::write_temp, ENOSPC}},
       {"MAIN_Left, MAIN_Top: cannot write the new copy of {file}: " + std::string(std::strerror(ENOSPC))}},
      {"every key saved in the end: nothing said",
       {{"MAIN_Left", WriteStep::rename, EIO}, {"MAIN_Left", WriteStep::rename, 0}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed(hand_edited);
    said.clear();
    {
      // current points at the Write being sent, so the hook refuses only that write's step, with
      // that write's error. An error of 0 lets every step through.
      const Write* current = nullptr;
      IniStore ini = store([&](WriteStep step) { return step == current->step ? current->error : 0; });
      // Each write sends a new value (11, 12, ...), so none is skipped as unchanged.
      int value = 10;
      for (const Write& write : c.writes) {
        current = &write;
        if (write.error == 0) {
          ini.write(application, section, write.key, std::to_string(++value));
        } else {
          EXPECT_THROW(ini.write(application, section, write.key, std::to_string(++value)), WriteError);
        }
      }
      // Nothing is reported while the store is still open.
      EXPECT_TRUE(said.empty());
    }
    std::vector<std::string> expected;
    // {file} is replaced with the settings file's path here, since that path depends on the
    // temporary folder.
    for (std::string line : c.lines) {
      line.replace(line.find("{file}"), 6, file.string());
      expected.push_back("KQ-REZ-V1: cannot save " + line);
    }
    // The store closed at the brace above, and that produced these lines.
    EXPECT_EQ(said, expected);
  }
}

// The report must still come out when the process leaves by std::quick_exit with the store leaked
// on the heap, where no destructor can produce it. The child's report hook appends to a file that
// the parent reads afterwards.
TEST_F(IniStoreTest, LostSavesAreSaidWhenTheProcessEndsWithoutClosingTheStore) {
  // As on the loss of the display: std::quick_exit, no destructor runs.
  seed(hand_edited);
  const std::filesystem::path lines = temp.path() / "said.txt";
  const int outcome = in_child([&] {
    IniOptions options;
    options.config_folder = config;
    // A program name without ".exe" is expected as the report prefix unchanged.
    options.program_name = [] { return std::string("kq-rez-v1"); };
    detail::IniTestHooks hooks;
    hooks.step_hook = [](WriteStep step) { return step == WriteStep::create_temp ? EDQUOT : 0; };
    hooks.report = [&](std::string_view line) {
      // Opening and closing the file for each line puts the line on disk at once. That does not
      // rely on stream flushing at exit, which std::quick_exit does not promise.
      std::FILE* out = std::fopen(lines.c_str(), "a");
      std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
      std::fclose(out);
    };
    // Static and on the heap, so the store is never destroyed.
    static IniStore* never_closed = new IniStore(std::move(options), std::move(hooks));
    for (const char* key : {"MAIN_Left", "MAIN_Top"}) {
      try {
        never_closed->write(application, "kq-rez-v1", key, "5");
      } catch (const WriteError&) {
      }
    }
    // Status 7 lets the parent see that quick_exit ran. The return after it is never reached.
    std::quick_exit(7);
    return 0;
  });
  EXPECT_EQ(outcome, 7);
  // A refused create_temp is reported as failing to create a file in the app folder, with EDQUOT's
  // text as the reason.
  EXPECT_EQ(file_text(lines), "kq-rez-v1: cannot save MAIN_Left, MAIN_Top: cannot create a file in " +
                                  folder.string() + ": " + std::strerror(EDQUOT) + "\n");
}

TEST_F(IniStoreTest, AFolderThatFailsToSyncIsAFailedSave) {
  // The new file is in place but may not outlive a crash: that is said. A
  // file system that cannot sync a folder at all is no failure.
  for (const int error : {EIO, EINVAL}) {
    SCOPED_TRACE(error);
    seed(hand_edited);
    said.clear();
    {
      // With EIO at sync_folder the write throws, yet the new value is already in place, as the
      // read shows. With EINVAL the write succeeds and nothing is reported.
      IniStore ini = store([error](WriteStep step) { return step == WriteStep::sync_folder ? error : 0; });
      if (error == EIO) {
        EXPECT_THROW(ini.write(application, section, "MAIN_Left", "2"), WriteError);
      } else {
        ini.write(application, section, "MAIN_Left", "2");
      }
      EXPECT_EQ(ini.read(application, section, "MAIN_Left", 0), "2");
    }
    if (error == EIO) {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_NE(said[0].find("could not be synced"), std::string::npos) << said[0];
    } else {
      EXPECT_TRUE(said.empty());
    }
  }
}

// This runs in a child because it may change the process's user and group for good. Folder mode
// 0500 lets the store read the file but not create a new copy beside it. So the write must throw
// and the old value must stay readable.
TEST_F(IniStoreTest, AReadOnlyFolderLosesNothing) {
  seed(hand_edited);
  const int outcome = in_child([&] {
    // The superuser writes anywhere; take the rights of an ordinary user.
    if (::geteuid() == 0) {
      // Every path under the temp folder, and the folder itself, is given to the ids the child is
      // about to take. After dropping rights the child then still owns the folder it must chmod.
      // lchown changes links themselves.
      for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path()))
        if (::lchown(entry.path().c_str(), 65534, 65534) != 0) return 77;
      if (::chown(temp.path().c_str(), 65534, 65534) != 0) return 77;
      // Supplementary groups, then the group, then the user: once setuid gives up superuser
      // rights, the other two calls would no longer be allowed. Exit 77 tells the parent to skip.
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return 77;
    }
    ::chmod(folder.c_str(), 0500);
    IniStore ini = store();
    // Exit statuses 1, 2 and 3 name the failed check: the first read, a write that did not throw,
    // or a changed value afterwards.
    if (ini.read(application, section, "MAIN_Left", 0) != "1") return 1;
    try {
      ini.write(application, section, "MAIN_Left", "2");
      return 2;
    } catch (const WriteError&) {
    }
    return ini.read(application, section, "MAIN_Left", 0) == "1" ? 0 : 3;
  });
  if (outcome == 77) GTEST_SKIP() << "cannot drop the superuser's rights here";
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(file_text(file), hand_edited);
}

TEST_F(IniStoreTest, AFileTheUserFrozeIsReadButNeverReplaced) {
  // The owner's write bit decides, whoever runs the program (the superuser
  // too), and also for the file at the end of a link.
  const struct {
    mode_t mode;
    bool linked;
    bool frozen;
  } cases[] = {{0400, false, true}, {0444, false, true},  {0500, false, true},
               {0400, true, true},  {0600, false, false}, {0644, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.linked ? " linked" : ""));
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(folder);
    // In linked cases the real file sits beside settings.ini, which becomes a relative link to it.
    const std::filesystem::path real = c.linked ? folder / "dotfiles.ini" : file;
    put_file(real, hand_edited);
    if (c.linked) std::filesystem::create_symlink("dotfiles.ini", file);
    ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
    const ino_t inode = inode_of(real);
    said.clear();
    {
      IniStore ini = store();
      EXPECT_EQ(ini.read(application, section, "MAIN_Left", 0), "1");
      ini.write(application, section, "MAIN_Left", "1");  // no change: nothing to refuse
      if (!c.frozen) {
        ini.write(application, section, "MAIN_Top", "2");
        EXPECT_EQ(ini.read(application, section, "MAIN_Top", 0), "2");
      } else {
        EXPECT_THROW(ini.write(application, section, "MAIN_Top", "2"), WriteError);
        EXPECT_THROW(ini.write(application, section, "AUTOSTART_TICKBOX", "0"), WriteError);
      }
    }
    if (!c.frozen) {
      EXPECT_TRUE(said.empty());
      continue;
    }
    // A frozen file keeps its bytes, mode and inode, and a link stays a link.
    EXPECT_EQ(file_text(real), hand_edited);
    EXPECT_EQ(mode_of(real), c.mode);
    EXPECT_EQ(inode_of(real), inode);
    EXPECT_EQ(std::filesystem::is_symlink(file), c.linked);
    EXPECT_EQ(litter().size(), c.linked ? 1u : 0u);  // the link's target only
    ASSERT_EQ(said.size(), 1u);
    // The report names the real file at the end of the link, not the link.
    EXPECT_TRUE(said[0].starts_with("KQ-REZ-V1: cannot save MAIN_Top, AUTOSTART_TICKBOX: " + real.string() +
                                    " is read-only"))
        << said[0];
  }
}

TEST_F(IniStoreTest, OnlyTheConfigFolderAndItsAppFolderAreMade) {
  // The config folder's own folder (the home folder) is the account's: when
  // it is missing nothing is made, that is said once, and nothing is saved.
  const std::filesystem::path home = temp.path() / "home";
  struct {
    const char* name;
    std::filesystem::path config;
    bool home_there;
    std::filesystem::path missing;  // the folder said to be missing; none: the folders are made
  } cases[] = {{"home there", home / ".config", true, {}},
               {"trailing separator", home / ".config/", true, {}},
               {"home missing", home / ".config", false, home},
               {"two levels missing", home / "a" / "config", true, home / "a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home);
    if (c.home_there) std::filesystem::create_directory(home);
    said.clear();
    IniOptions options;
    options.config_folder = c.config;
    options.program_name = [] { return std::string(section); };
    detail::IniTestHooks hooks;
    hooks.report = [this](std::string_view line) { said.emplace_back(line); };
    IniStore ini(std::move(options), std::move(hooks));
    EXPECT_EQ(ini.read(application, section, "MAIN_Left", 7), "7");
    // With no folder missing, both folders are made with mode 0700 and nothing is reported.
    if (c.missing.empty()) {
      ini.write(application, section, "MAIN_Left", "5");
      EXPECT_EQ(ini.read(application, section, "MAIN_Left", 7), "5");
      EXPECT_EQ(mode_of(home / ".config"), 0700u);
      EXPECT_EQ(mode_of(home / ".config" / "KQ_REZ"), 0700u);
      EXPECT_TRUE(said.empty());
      continue;
    }
    EXPECT_THROW(ini.write(application, section, "MAIN_Left", "5"), WriteError);
    EXPECT_THROW(ini.write(application, section, "MAIN_Top", "5"), WriteError);
    // Even the refused writes did not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(c.missing));
    // Unlike lost saves, this report comes while the store is still open, and only once for both
    // refused writes and the read.
    ASSERT_EQ(said.size(), 1u);
    // For "two levels missing" this expects home/a as the missing folder and home/a/config as the
    // settings folder that would be made in it.
    EXPECT_EQ(said[0], "KQ-REZ-V1: the folder " + c.missing.string() +
                           " does not exist, so no setting is read or saved (the settings folder " +
                           (c.missing / c.config.filename()).string() + " would be made in it)");
  }
}

TEST_F(IniStoreTest, AFullDiskLosesNothing) {
  seed(hand_edited);
  // RLIMIT_FSIZE at the seed's size lets no file grow past it, and the new key makes the new copy
  // larger. SIGXFSZ is ignored, so the oversized write fails with an error instead of killing the
  // child.
  const int outcome = in_child([&] {
    // Files may grow no larger than the one there: the new one is larger.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{hand_edited.size(), hand_edited.size()};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    IniStore ini = store();
    try {
      ini.write(application, section, "MAIN_Top", "12345");
      return 2;
    } catch (const WriteError&) {
      return 0;
    }
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(file_text(file), hand_edited);
  EXPECT_TRUE(litter().empty());
}

TEST_F(IniStoreTest, AWriterKilledAtAnyStepLeavesTheOldOrTheNewFile) {
  seed(hand_edited);
  // The expected new bytes are built with Document directly, by the same parse, set and render a
  // successful write yields.
  Document expected = Document::parse(hand_edited);
  expected.set(section, "MAIN_Top", "2");
  const std::string updated = expected.render();
  for (const WriteStep killed_at : {WriteStep::lock, WriteStep::create_temp, WriteStep::write_temp,
                                    WriteStep::sync_temp, WriteStep::rename, WriteStep::sync_folder}) {
    SCOPED_TRACE(static_cast<int>(killed_at));
    seed(hand_edited);
    const int outcome = in_child([&] {
      IniStore ini = store([killed_at](WriteStep step) {
        if (step == killed_at) ::raise(SIGKILL);
        return 0;
      });
      ini.write(application, section, "MAIN_Top", "2");
      return 0;
    });
    // in_child is expected to report death by a signal as 128 plus the signal number.
    EXPECT_EQ(outcome, 128 + SIGKILL);
    EXPECT_EQ(file_text(file), killed_at == WriteStep::sync_folder ? updated : hand_edited);
    // The next write clears what the killed one left behind.
    IniStore ini = store();
    ini.write(application, section, "MAIN_Top", "3");
    EXPECT_TRUE(litter().empty());
  }
}

TEST_F(IniStoreTest, AWriterKilledAtRandomMomentsNeverTearsTheFile) {
  // A fixed seed makes the kill timings repeat from run to run.
  std::mt19937 random(12345);
  for (int round = 0; round < 12; ++round) {
    std::filesystem::remove_all(folder);
    const pid_t writer = ::fork();
    // The child writes K0, K1, ... without end, one new key per write, so the entry count tells
    // how many writes have landed. Only the parent's SIGKILL stops it.
    if (writer == 0) {
      IniStore ini = store();
      for (int i = 0;; ++i) ini.write(application, section, "K" + std::to_string(i), std::to_string(i * 7));
    }
    // Killed once a random number of writes has landed (the writer must get
    // on, however slow the machine), at a random moment of the ones after.
    const std::size_t landed = std::uniform_int_distribution<std::size_t>(1, 30)(random);
    auto entries_now = [&] {
      return std::filesystem::exists(file) ? Document::parse(file_text(file)).entries().size() : 0;
    };
    // Polls every millisecond for about ten seconds at most. A writer slower than that shows up as
    // the no-progress failure below.
    for (int waited_ms = 0; entries_now() < landed && waited_ms < 10000; ++waited_ms)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Waiting 0 to 3000 microseconds more puts the kill at a random point within later writes.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<>(0, 3000)(random)));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    // The file holds K0 .. Kn-1 for some n no smaller than what had landed,
    // all whole, and nothing else.
    const std::vector<Entry> entries = Document::parse(file_text(file)).entries();
    EXPECT_GE(entries.size(), landed) << "round " << round << ": the writer made no progress";
    // Each Kn must hold n*7, e.g. K3=21, so a torn or mixed file shows as a wrong key or value at
    // some index.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].section, section);
      EXPECT_EQ(entries[i].key, "K" + std::to_string(i));
      EXPECT_EQ(entries[i].value, std::to_string(i * 7));
    }
    if (std::filesystem::exists(file)) {
      // A whole file ends with the newline after its last entry.
      EXPECT_TRUE(file_text(file).ends_with("\n"));
    }
  }
}

// Two forked writers race on one file with 40 keys each, prefixed A and B. Each read-modify-write
// must exclude the other, or one side's keys would be overwritten. Each child exits with its count
// of failed writes, and the parent requires 0.
TEST_F(IniStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int writes = 40;
  pid_t writers[2];
  for (const char prefix : {'A', 'B'}) {
    writers[prefix - 'A'] = ::fork();
    if (writers[prefix - 'A'] == 0) {
      IniStore ini = store();
      int failures = 0;
      for (int i = 0; i < writes; ++i) {
        try {
          // A char plus a std::string gives "A0", "A1", and so on.
          ini.write(application, section, prefix + std::to_string(i), std::to_string(i));
        } catch (const WriteError&) {
          ++failures;
        }
      }
      ::_exit(failures);
    }
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  IniStore ini = store();
  for (const char prefix : {'A', 'B'}) {
    for (int i = 0; i < writes; ++i)
      EXPECT_EQ(ini.read(application, section, prefix + std::to_string(i), -1), std::to_string(i));
  }
}

// The write goes through the link into its target, and the link is not replaced by a regular file.
TEST_F(IniStoreTest, ASymbolicLinkToTheFileStaysALink) {
  std::filesystem::create_directories(folder);
  put_file(temp.path() / "dotfiles.ini", hand_edited);
  std::filesystem::create_symlink(temp.path() / "dotfiles.ini", file);
  IniStore ini = store();
  ini.write(application, section, "MAIN_Left", "9");
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(ini.read(application, section, "MAIN_Left", 0), "9");
  EXPECT_NE(file_text(temp.path() / "dotfiles.ini").find("MAIN_Left=9"), std::string::npos);
}

// open_native_store takes its folder from XDG_CONFIG_HOME, or from HOME's .config when that value
// is relative. The same store picks up changed variables on its second write.
TEST_F(IniStoreTest, TheNativeStoreFindsItsFolderInTheEnvironment) {
  const auto restore = [](const char* name, const char* old) {
    if (old != nullptr)
      ::setenv(name, old, 1);
    else
      ::unsetenv(name);
  };
  // Both value and presence are saved, since an unset variable differs from an empty one.
  const std::string old_xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const bool had_xdg = std::getenv("XDG_CONFIG_HOME") != nullptr;
  const bool had_home = std::getenv("HOME") != nullptr;

  ::setenv("XDG_CONFIG_HOME", (temp.path() / "xdg").c_str(), 1);
  auto native = open_native_store();
  native->write(application, native->current_section(), "MAIN_Left", "1");
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "xdg" / "KQ_REZ" / "settings.ini"));

  // A relative XDG path is ignored for ~/.config (in a home that exists).
  std::filesystem::create_directory(temp.path() / "home");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::setenv("HOME", (temp.path() / "home").c_str(), 1);
  native->write(application, native->current_section(), "MAIN_Left", "2");
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "home" / ".config" / "KQ_REZ" / "settings.ini"));
  EXPECT_EQ(native->read(application, native->current_section(), "MAIN_Left", 0), "2");

  // EXPECT never leaves the test, so the environment is restored for later tests unless something
  // throws.
  restore("XDG_CONFIG_HOME", had_xdg ? old_xdg.c_str() : nullptr);
  restore("HOME", had_home ? old_home.c_str() : nullptr);
}

}  // namespace
}  // namespace kq::settings::ini
