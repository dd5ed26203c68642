#pragma once
// The file system steps of the INI store, each reporting failure by
// WriteError with the system's reason. Every step after a folder is opened
// goes through the folder's descriptor, so renaming or replacing the folder
// under a running write changes nothing about where the write lands.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "kq/settings/ini/ini_store.hpp"

namespace kq::settings::ini {

// An open folder, closed with the object.
class Folder {
 public:
  Folder() = default;
  Folder(int descriptor, std::filesystem::path path) : descriptor_(descriptor), path_(std::move(path)) {}
  ~Folder();
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;

  int descriptor() const { return descriptor_; }
  const std::filesystem::path& path() const { return path_; }
  explicit operator bool() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
  std::filesystem::path path_;
};

// The application's own folder, as found on the disk.
struct AppFolder {
  enum class Outcome { open, missing, refused } outcome;
  Folder folder;
  std::string reason;  // why it was refused, or could not be opened
};

// Opens the folder when this user owns it and no one else can write to it: a
// folder that others can change may hold links they planted. A symbolic link
// in its place is followed only when this user made it.
AppFolder open_app_folder(const std::filesystem::path& folder);

// The config folder without a trailing separator ("/x/.config/" is "/x/.config").
std::filesystem::path without_trailing_separator(const std::filesystem::path& folder);

// Why the folder that holds the config folder (the home folder for
// ~/.config) cannot hold it ("does not exist", "is not a folder", "cannot be
// reached (...)"), or empty when it can. That folder belongs to the account, not to this program, so it
// is never made.
std::string unusable_parent(const std::filesystem::path& config);

// Creates the config folder, then the application's folder in it, each with
// mode 0700 when missing; nothing above the config folder.
void make_settings_folders(const std::filesystem::path& config, const std::filesystem::path& app);

// The file that is read and written: the file itself, or, when it is a
// symbolic link (the app folder is this user's own, so the user made it),
// the file at the end of the link, in that file's own folder.
struct Target {
  Folder folder;
  std::string name;
};
Target file_target(const Folder& folder, const std::string& name);

struct FileContent {
  enum class Outcome { read, missing, unreadable } outcome;
  std::string bytes;
  // The file was read and its owner's write bit is off: the user froze it.
  bool frozen = false;
};

// Never blocks (a FIFO in its place counts as unreadable), never follows a
// link and never reads more than max_file_size.
FileContent read_file(const Target& file);

// How long writes may wait for a lock held by another program, shared by the
// writes that come close together (the four of one shutdown): the patience
// one wait uses up comes back slowly, over half a minute. A request to stop
// that comes while a write waits ends that wait and every later one: the
// program is going, and its user is not to be kept waiting. Other signals
// (a terminal resized, a child ended, the terminal face's timer) only cut a
// pause short, and the wait goes on.
class LockPatience {
 public:
  using Clock = std::chrono::steady_clock;
  LockPatience(std::chrono::milliseconds budget, std::function<Clock::time_point()> now,
               std::function<void(std::chrono::milliseconds)> pause, std::function<int()> stop_requests);

  Clock::time_point now() const { return now_(); }
  // The time the next wait may last.
  Clock::duration available();
  void spend(Clock::duration waited);
  std::chrono::milliseconds budget() const { return std::chrono::duration_cast<std::chrono::milliseconds>(budget_); }
  // A signal may end it early.
  void pause(std::chrono::milliseconds length) const { pause_(length); }
  // Compared with the count a wait began with: a request came meanwhile.
  int stop_requests() const { return stop_requests_(); }
  // After such a request no write waits any more.
  void stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }

 private:
  Clock::duration budget_;
  Clock::duration left_;
  Clock::time_point counted_at_{};
  bool counted_ = false;
  bool stopped_ = false;
  std::function<Clock::time_point()> now_;
  std::function<void(std::chrono::milliseconds)> pause_;
  std::function<int()> stop_requests_;
};

// Sleeps; a signal ends the sleep early.
void pause_unless_signalled(std::chrono::milliseconds length);

// An exclusive advisory lock on a folder, held for the object's lifetime. The
// folder is locked rather than a lock file in it: any user who can write the
// folder can open it, while a lock file left by another user (a run under
// sudo) could block saving for good.
class FolderLock {
 public:
  FolderLock(const Folder& folder, LockPatience& patience, const StepHook& hook);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // false on a file system without locks, where writes go on unlocked.
  bool held() const { return held_; }

 private:
  int descriptor_ = -1;
  bool held_ = false;
};

// The file's content becomes bytes, or stays as it was: the new content goes
// to an exclusively created temporary file in the same folder, is synced, and
// is renamed over the file, and the folder is synced. Made under the folder's
// lock, when the file system has locks.
void replace_atomically(const Target& target, std::string_view bytes, const StepHook& hook);

// Removes the temporary files of replace_atomically that a killed writer left
// beside the target: regular files of this user whose names have exactly the
// form of ours. Only while holding the folder's lock: every writer makes its
// temporary file under it, so none is being written.
void remove_stale_temporaries(const Target& target);

// The same at a time when nothing needs the lock (a start): when another
// writer holds it, it is left for a later write to do (false).
bool remove_stale_temporaries_if_unlocked(const Target& target, const StepHook& hook);

}  // namespace kq::settings::ini
