#pragma once
// The folders and files of a file store, found and opened safely, each step
// reporting failure by WriteError with the system's reason. Every step after
// a folder is opened goes through the folder's descriptor, so renaming or
// replacing the folder under a running write changes nothing about where the
// write lands.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace kq::settings::files {

// $XDG_CONFIG_HOME when absolute, else $HOME/.config, else the password
// entry's home folder + /.config.
std::optional<std::filesystem::path> user_config_folder();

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
// link and never reads more than max_size bytes (a bigger file is unreadable).
FileContent read_file(const Target& file, std::size_t max_size);

}  // namespace kq::settings::files
