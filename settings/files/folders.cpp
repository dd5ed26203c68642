/*
 * Locates the user's config folder, creates and opens the application's folder under ownership and
 * permission checks, and resolves and reads files through open folder descriptors. Folder owns one
 * descriptor, closing it on destruction or when a move overwrites it; file_target gives each
 * Target its own duplicated or newly opened Folder, independent of the caller's.
 */
#include "kq/settings/files/folders.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system_error.hpp"

namespace kq::settings::files {

// For HOME=/home/a with XDG_CONFIG_HOME unset or relative the result is /home/a/.config; nullopt
// when no source is absolute.
std::optional<std::filesystem::path> user_config_folder() {
  // A relative XDG path is to be ignored: it would depend on the working folder.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    return std::filesystem::path(xdg);
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::filesystem::path(home) / ".config";
  if (const passwd* entry = ::getpwuid(::getuid());
      entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
    return std::filesystem::path(entry->pw_dir) / ".config";
  return std::nullopt;
}

Folder::~Folder() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Folder::Folder(Folder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

// Self-move is skipped, since closing first would leave this object holding a closed descriptor.
Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

AppFolder open_app_folder(const std::filesystem::path& folder) {
  const auto refused = [](std::string reason) {
    return AppFolder{AppFolder::Outcome::refused, {}, std::move(reason)};
  };
  struct stat status {};
  // lstat sees a link as a link; any lstat error counts as missing, with the system's reason
  // unless the path does not exist.
  if (::lstat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {AppFolder::Outcome::missing, {}, {}};
    return {AppFolder::Outcome::missing, {}, std::strerror(errno)};
  }
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  // A link of this user is followed; otherwise O_NOFOLLOW makes open fail if a link replaced the
  // folder after lstat.
  if (S_ISLNK(status.st_mode)) {
    if (!owned_by_me(status)) return refused("it is a link made by user " + std::to_string(status.st_uid));
  } else {
    flags |= O_NOFOLLOW;
  }
  const int descriptor = ::open(folder.c_str(), flags);
  if (descriptor < 0) {
    if (errno == ENOENT) return {AppFolder::Outcome::missing, {}, {}};
    return {AppFolder::Outcome::missing, {}, std::strerror(errno)};
  }
  Folder opened(descriptor, folder);
  // What was opened, not what the path named a moment before.
  if (::fstat(descriptor, &status) != 0) return {AppFolder::Outcome::missing, {}, std::strerror(errno)};
  // Judged on the opened folder, so a followed link's destination must also be this user's; e.g.
  // mode 0775 is refused, 0755 opened.
  if (!owned_by_me(status)) return refused("it belongs to user " + std::to_string(status.st_uid));
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return refused("other users can write to it");
  return {AppFolder::Outcome::open, std::move(opened), {}};
}

std::filesystem::path without_trailing_separator(const std::filesystem::path& folder) {
  // E.g. "/x/.config/" has no filename, so its parent path "/x/.config" is returned.
  return folder.has_filename() || !folder.has_parent_path() ? folder : folder.parent_path();
}

std::string unusable_parent(const std::filesystem::path& config) {
  struct stat status {};
  // stat follows links, so a home folder reached through a link counts as usable.
  if (::stat(without_trailing_separator(config).parent_path().c_str(), &status) != 0)
    return errno == ENOENT || errno == ENOTDIR
               ? "does not exist"
               : std::string("cannot be reached (") + std::strerror(errno) + ")";
  return S_ISDIR(status.st_mode) ? "" : "is not a folder";
}

void make_settings_folders(const std::filesystem::path& config, const std::filesystem::path& app) {
  for (const auto& folder : {config, app}) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    // EEXIST, e.g. from a folder another process made between stat and mkdir, is not reported; the
    // umask may narrow 0700 further.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create folder", folder, errno);
  }
}

FileContent read_file(const Target& file, std::size_t max_size) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
  const int descriptor = ::openat(file.folder.descriptor(), file.name.c_str(), flags);
  if (descriptor < 0) {
    if (errno == ENOENT) return {FileContent::Outcome::missing, {}};
    return {FileContent::Outcome::unreadable, {}};
  }
  FileContent content{FileContent::Outcome::read, {}};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) > max_size) {
    ::close(descriptor);
    return {FileContent::Outcome::unreadable, {}};
  }
  content.frozen = (status.st_mode & S_IWUSR) == 0;
  content.bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // The limit is checked again while reading, since the file may grow after fstat; going over
    // drops all bytes read.
    if (got < 0 || content.bytes.size() + static_cast<std::size_t>(got) > max_size) {
      content = {FileContent::Outcome::unreadable, {}};
      break;
    }
    if (got == 0) break;
    content.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return content;
}

Target file_target(const Folder& folder, const std::string& name) {
  // The Target's own duplicate of the descriptor keeps it usable after the caller's Folder closes.
  const int copy = ::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) fail("cannot open folder", folder.path(), errno);
  Target target{Folder(copy, folder.path()), name};
  // A chain of links is followed as far as the kernel would follow one.
  for (int hops = 0;; ++hops) {
    struct stat status {};
    const int at = target.folder.descriptor();
    // A name that is not a link, or cannot be stat'ed, ends the walk, so a missing file still
    // yields a Target to create.
    if (::fstatat(at, target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
      return target;
    const std::filesystem::path link = target.folder.path() / target.name;
    // Links at hops 0 to 39 are followed; a 41st fails with ELOOP.
    if (hops == 40) fail("cannot follow", link, ELOOP);
    // Past the user's own folder a link may lie in a folder others can write
    // to (/tmp): only this user's links, or the system's, lead anywhere.
    if (!owned_by_me(status) && status.st_uid != 0)
      fail("not following a link of another user:", link, EPERM);
    std::vector<char> buffer(4096);
    const ssize_t size = ::readlinkat(at, target.name.c_str(), buffer.data(), buffer.size());
    if (size < 0) fail("cannot follow", link, errno);
    // A result filling the 4096-byte buffer may be cut short, so it is refused.
    if (static_cast<std::size_t>(size) >= buffer.size()) fail("cannot follow", link, ENAMETOOLONG);
    const std::filesystem::path points_to(std::string(buffer.data(), static_cast<std::size_t>(size)));
    const std::string leaf = points_to.filename().string();
    // E.g. a link to "/etc/" or ".." names no file and is refused.
    if (leaf.empty() || leaf == "." || leaf == "..") fail("not a file:", link, EISDIR);
    // A relative link is relative to the folder it is in, as the kernel sees it.
    const std::filesystem::path parent = points_to.has_parent_path() ? points_to.parent_path() : ".";
    // E.g. a link "../shared/a.conf" opens "../shared" from the link's folder and goes on with
    // "a.conf"; an absolute parent ignores the descriptor.
    const int opened = ::openat(at, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::filesystem::path shown = points_to.is_absolute() ? parent : target.folder.path() / parent;
    if (opened < 0) fail("cannot open folder", shown, errno);
    // Assigning closes the previous Target's folder, and the next pass checks whether the new name
    // is itself a link.
    target = Target{Folder(opened, shown.lexically_normal()), leaf};
  }
}

}  // namespace kq::settings::files
