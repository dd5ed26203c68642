/*
 * Carries out the file system steps of the INI store, with every failure thrown as a WriteError
 * that names the step, the place and the system's reason. A write first opens the application
 * folder (open_app_folder), resolves the file through its links to a folder descriptor and a leaf
 * name (file_target), takes the folder's lock (FolderLock) and then reads or replaces the file
 * relative to that descriptor. LockPatience is shared across the writes, so the waits of one
 * shutdown draw on one budget. A StepHook can make each step fail with a chosen errno before the
 * real call is made, and refusal turns a missing hook into 0.
 */
#include "file_io.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace kq::settings::ini {
namespace {

using namespace std::chrono_literals;

// The message reads as "what place: reason", for example "cannot write the new copy of /h/a.ini:
// No space left on device".
[[noreturn]] void fail(std::string_view what, std::string_view place, int error) {
  throw WriteError(std::string(what) + " " + std::string(place) + ": " + std::strerror(error));
}

[[noreturn]] void fail(std::string_view what, const std::filesystem::path& path, int error) {
  fail(what, std::string_view(path.native()), error);
}

// A non-zero result is treated exactly like the errno of the real call it stands in front of.
int refusal(const StepHook& hook, WriteStep step) { return hook ? hook(step) : 0; }

// write may take only part of the bytes, so the loop drops what was written and asks again until
// nothing is left; EINTR is retried.
void write_all(int descriptor, std::string_view bytes, std::string_view path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", path, errno);
    }
    // Nothing written and no error: asking again would get nowhere.
    if (written == 0) fail("cannot write", path, EIO);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool owned_by_me(const struct stat& status) { return status.st_uid == ::geteuid(); }

// For the target "a.ini" the prefix is "a.ini.tmp-", and a temporary file is named like
// "a.ini.tmp-" followed by eight letters.
std::string temporary_prefix(const std::string& name) { return name + ".tmp-"; }

// A temporary file's name is the target's, the prefix's mark, and this many
// of these letters.
constexpr std::string_view suffix_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t suffix_length = 8;

// Both the length and the alphabet must match exactly, so "a.ini.tmp-old" or a nine-letter tail is
// never taken for one of ours.
bool is_temporary_name(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  return name.size() == suffix_length && name.find_first_not_of(suffix_letters) == std::string_view::npos;
}

// When getrandom cannot fill all eight bytes at once, the bytes come from the clock XORed with the
// pid shifted into the high half. Each byte picks a letter by its value modulo 62, so byte 200
// gives 200 % 62 = 14, which is 'O'.
std::string random_suffix() {
  unsigned char noise[suffix_length] = {};
  if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
    const auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(::getpid()) << 32);
    static_assert(sizeof seed == sizeof noise);
    std::memcpy(noise, &seed, sizeof noise);
  }
  std::string suffix;
  for (const unsigned char byte : noise) suffix += suffix_letters[byte % suffix_letters.size()];
  return suffix;
}

// Folders that can be synced at all report other errors only when the
// entry may really be lost.
bool folder_sync_unsupported(int error) { return error == EINVAL || error == EROFS || error == EOPNOTSUPP; }

}  // namespace

Folder::~Folder() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// The source is left at -1, so only one of the two objects ever closes the descriptor.
Folder::Folder(Folder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

// The self-check keeps a self-move from closing the descriptor it is about to keep.
Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

// lstat tells a link from a folder before the open. A missing path or parent is reported as
// missing with an empty reason; any other error is reported as missing with the system's words.
AppFolder open_app_folder(const std::filesystem::path& folder) {
  const auto refused = [](std::string reason) { return AppFolder{AppFolder::Outcome::refused, {}, std::move(reason)}; };
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {AppFolder::Outcome::missing, {}, {}};
    return {AppFolder::Outcome::missing, {}, std::strerror(errno)};
  }
  // A non-link gets O_NOFOLLOW, so a link swapped in after lstat makes the open fail instead of
  // being followed.
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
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
  if (!owned_by_me(status)) return refused("it belongs to user " + std::to_string(status.st_uid));
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return refused("other users can write to it");
  return {AppFolder::Outcome::open, std::move(opened), {}};
}

// A path that ends in a separator has an empty filename, so its parent path is the same folder
// without the separator.
std::filesystem::path without_trailing_separator(const std::filesystem::path& folder) {
  return folder.has_filename() || !folder.has_parent_path() ? folder : folder.parent_path();
}

// For "/x/.config/" the separator is dropped first, so the folder stat checks is "/x" and not
// "/x/.config". stat follows links, so a link to a folder counts as a folder.
std::string unusable_parent(const std::filesystem::path& config) {
  struct stat status {};
  if (::stat(without_trailing_separator(config).parent_path().c_str(), &status) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "does not exist"
                                               : std::string("cannot be reached (") + std::strerror(errno) + ")";
  return S_ISDIR(status.st_mode) ? "" : "is not a folder";
}

// The config folder comes first because the application folder is made inside it. EEXIST is
// accepted because another process may create the folder between the stat and the mkdir.
void make_settings_folders(const std::filesystem::path& config, const std::filesystem::path& app) {
  for (const auto& folder : {config, app}) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create folder", folder, errno);
  }
}

// O_NONBLOCK keeps a FIFO from blocking the open, and O_NOFOLLOW makes a link fail, so it is
// reported as unreadable. The size is checked twice: on fstat, and while reading, because the file
// can grow during the read.
FileContent read_file(const Target& file) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
  const int descriptor = ::openat(file.folder.descriptor(), file.name.c_str(), flags);
  if (descriptor < 0) {
    if (errno == ENOENT) return {FileContent::Outcome::missing, {}};
    return {FileContent::Outcome::unreadable, {}};
  }
  FileContent content{FileContent::Outcome::read, {}};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) > max_file_size) {
    ::close(descriptor);
    return {FileContent::Outcome::unreadable, {}};
  }
  content.frozen = (status.st_mode & S_IWUSR) == 0;
  content.bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || content.bytes.size() + static_cast<std::size_t>(got) > max_file_size) {
      // Replacing the whole struct also clears the bytes and the frozen flag.
      content = {FileContent::Outcome::unreadable, {}};
      break;
    }
    if (got == 0) break;
    content.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return content;
}

// The folder's descriptor is duplicated so that the Target owns and closes its own copy. A missing
// file or a non-link ends the loop, so a file that does not exist yet is still a valid target.
Target file_target(const Folder& folder, const std::string& name) {
  const int copy = ::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) fail("cannot open folder", folder.path(), errno);
  Target target{Folder(copy, folder.path()), name};
  // A chain of links is followed as far as the kernel would follow one.
  for (int hops = 0;; ++hops) {
    struct stat status {};
    const int at = target.folder.descriptor();
    if (::fstatat(at, target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
      return target;
    const std::filesystem::path link = target.folder.path() / target.name;
    // Forty links in a chain is where the loop gives up with ELOOP.
    if (hops == 40) fail("cannot follow", link, ELOOP);
    // Past the user's own folder a link may lie in a folder others can write
    // to (/tmp): only this user's links, or the system's, lead anywhere.
    if (!owned_by_me(status) && status.st_uid != 0) fail("not following a link of another user:", link, EPERM);
    std::vector<char> buffer(4096);
    const ssize_t size = ::readlinkat(at, target.name.c_str(), buffer.data(), buffer.size());
    if (size < 0) fail("cannot follow", link, errno);
    // A result that fills the whole buffer may have been cut short, so it is refused rather than
    // used.
    if (static_cast<std::size_t>(size) >= buffer.size()) fail("cannot follow", link, ENAMETOOLONG);
    const std::filesystem::path points_to(std::string(buffer.data(), static_cast<std::size_t>(size)));
    const std::string leaf = points_to.filename().string();
    // A target ending in "/", "." or ".." names a folder, not a file.
    if (leaf.empty() || leaf == "." || leaf == "..") fail("not a file:", link, EISDIR);
    // A relative link is relative to the folder it is in, as the kernel sees it.
    const std::filesystem::path parent = points_to.has_parent_path() ? points_to.parent_path() : ".";
    // An absolute parent ignores the descriptor in openat. For a link in /h/k to "../s/a.ini" this
    // opens "../s" relative to /h/k, and the path shown in messages becomes "/h/s", with the leaf
    // "a.ini".
    const int opened = ::openat(at, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::filesystem::path shown = points_to.is_absolute() ? parent : target.folder.path() / parent;
    if (opened < 0) fail("cannot open folder", shown, errno);
    // Assigning the new Target closes the previous folder's descriptor through Folder's move
    // assignment.
    target = Target{Folder(opened, shown.lexically_normal()), leaf};
  }
}

LockPatience::LockPatience(std::chrono::milliseconds budget, std::function<Clock::time_point()> now,
                           std::function<void(std::chrono::milliseconds)> pause, std::function<int()> stop_requests)
    : budget_(budget),
      left_(budget),
      now_(std::move(now)),
      pause_(std::move(pause)),
      stop_requests_(std::move(stop_requests)) {}

// Patience comes back at one thirtieth of the time passed, capped at the budget. With a 1000 ms
// budget fully spent, 15 s later gives back 15000 / 30 = 500 ms. The first call only records the
// time.
LockPatience::Clock::duration LockPatience::available() {
  const auto now = now_();
  if (counted_) left_ = std::min(budget_, left_ + (now - counted_at_) / 30);
  counted_at_ = now;
  counted_ = true;
  return stopped_ ? Clock::duration::zero() : left_;
}

// The remaining time is clamped at zero, so a long wait cannot drive it below nothing.
void LockPatience::spend(Clock::duration waited) { left_ = std::max(Clock::duration::zero(), left_ - waited); }

// The remaining time is not asked for, so an interrupted sleep simply ends. 1500 ms becomes 1 s
// and 500000000 ns.
void pause_unless_signalled(std::chrono::milliseconds length) {
  const timespec wait{static_cast<std::time_t>(length.count() / 1000), static_cast<long>(length.count() % 1000) * 1000000};
  ::nanosleep(&wait, nullptr);
}

FolderLock::FolderLock(const Folder& folder, LockPatience& patience, const StepHook& hook)
    : descriptor_(folder.descriptor()) {
  // The allowance is fixed once, when the wait begins; the time waited is subtracted from it only
  // when the wait ends.
  const auto allowed = patience.available();
  const auto started = patience.now();
  // The request that began this shutdown is no reason to give up its saves.
  const int requests_before = patience.stop_requests();
  const std::string held_elsewhere = "another program holds the lock on " + folder.path().string();
  for (;;) {
    int error = refusal(hook, WriteStep::lock);
    if (error == 0) {
      // The non-blocking try lets the loop check for stop requests and the deadline between
      // attempts.
      if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) break;
      error = errno;
    }
    if (error == EINTR) continue;
    // A file system without locks (or, like NFS, without them on a folder):
    // go on unlocked rather than never save.
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EBADF) return;
    if (error != EWOULDBLOCK) fail("cannot lock", folder.path(), error);
    const auto waited = patience.now() - started;
    if (patience.stopped() || patience.stop_requests() != requests_before) {
      patience.stop();
      patience.spend(waited);
      throw WriteError(held_elsewhere + ", and this program is being stopped");
    }
    if (waited >= allowed) {
      patience.spend(waited);
      // The same words for every write it fails, so that their keys share a line.
      throw WriteError(held_elsewhere + " (waited up to " + std::to_string(patience.budget().count()) + " ms)");
    }
    // duration_cast truncates, so the added 1 ms keeps a fractional remainder from giving a 0 ms
    // pause. With 2.7 ms left the pause is min(5, 3) = 3 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(allowed - waited) + 1ms;
    patience.pause(std::min<std::chrono::milliseconds>(5ms, left));
  }
  // A successful wait uses up patience as well, so the next write close behind it gets less time.
  patience.spend(patience.now() - started);
  held_ = true;
}

// held_ stays false when the constructor went on without a lock, so nothing is unlocked then.
FolderLock::~FolderLock() {
  if (held_) ::flock(descriptor_, LOCK_UN);
}

void replace_atomically(const Target& target, std::string_view bytes, const StepHook& hook) {
  const Folder& folder = target.folder;
  const int at = folder.descriptor();
  const std::string prefix = temporary_prefix(target.name);

  if (const int error = refusal(hook, WriteStep::create_temp)) fail("cannot create a file in", folder.path(), error);
  std::string temporary;
  int descriptor = -1;
  // Only a name clash (EEXIST) leads to another try; any other error stops the loop at once, with
  // its errno kept for the failure.
  for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
    temporary = prefix + random_suffix();
    descriptor = ::openat(at, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) fail("cannot create a file in", folder.path(), errno);
  // Not the temporary file's own name: every write has another, and the
  // writes that fail for one reason are said together.
  const std::filesystem::path file = folder.path() / target.name;
  const std::string new_copy = "the new copy of " + file.string();
  const std::string_view shown = new_copy;

  try {
    try {
      // The bytes are written in two halves so that the write_temp hook fails with a partial file
      // on disk. For 5 bytes the halves are 2 and 3; empty content gives an empty file.
      write_all(descriptor, bytes.substr(0, bytes.size() / 2), shown);
      if (const int error = refusal(hook, WriteStep::write_temp)) fail("cannot write", shown, error);
      write_all(descriptor, bytes.substr(bytes.size() / 2), shown);
      if (const int error = refusal(hook, WriteStep::sync_temp)) fail("cannot sync", shown, error);
      if (::fsync(descriptor) != 0) fail("cannot sync", shown, errno);
    } catch (...) {
      ::close(descriptor);
      throw;
    }
    // close can report a delayed write error (NFS, a full disk).
    if (::close(descriptor) != 0) fail("cannot write", shown, errno);
    if (const int error = refusal(hook, WriteStep::rename)) fail("cannot replace", file, error);
    if (::renameat(at, temporary.c_str(), at, target.name.c_str()) != 0) fail("cannot replace", file, errno);
  } catch (...) {
    ::unlinkat(at, temporary.c_str(), 0);
    throw;
  }

  // This runs after the rename, so a failure here is reported even though the new content is
  // already in place.
  int error = refusal(hook, WriteStep::sync_folder);
  if (error == 0 && ::fsync(at) != 0) error = errno;
  if (error != 0 && !folder_sync_unsupported(error))
    throw WriteError("written, but the folder " + folder.path().string() + " could not be synced (" +
                     std::strerror(error) + "), so the value may not survive a crash");
}

void remove_stale_temporaries(const Target& target) {
  const Folder& folder = target.folder;
  const std::string prefix = temporary_prefix(target.name);
  // A separate descriptor is opened because fdopendir takes ownership of it and closedir closes
  // it, while the folder's own descriptor must stay open.
  const int listing = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
  // Names are collected first and unlinked only after the listing is closed, so the folder does
  // not change while readdir walks it; failed unlinks are ignored.
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(entries)) {
    if (!is_temporary_name(entry->d_name, prefix)) continue;
    // Never a link or a folder, whatever its name; files of other users are
    // theirs to clean up, even in a folder everyone can write to.
    struct stat status {};
    if (::fstatat(folder.descriptor(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && owned_by_me(status))
      stale.emplace_back(entry->d_name);
  }
  ::closedir(entries);
  for (const std::string& name : stale) ::unlinkat(folder.descriptor(), name.c_str(), 0);
}

bool remove_stale_temporaries_if_unlocked(const Target& target, const StepHook& hook) {
  const int descriptor = target.folder.descriptor();
  // A refusal by the hook, a lock held elsewhere, and a file system without locks all end here
  // with false, and nothing is removed.
  if (refusal(hook, WriteStep::lock) != 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return false;
  remove_stale_temporaries(target);
  ::flock(descriptor, LOCK_UN);
  return true;
}

}  // namespace kq::settings::ini
