/*
 * Replaces a file's content by writing a uniquely named temporary file beside it and renaming it
 * over the target, so the file holds either the old or the new bytes whole. The temporary names
 * (target name, ".tmp-", eight letters) are also what the cleanup functions look for when removing
 * files a killed writer left.
 */
#include "kq/settings/files/atomic_write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "system_error.hpp"

namespace kq::settings::files {
namespace {

using detail::refusal;
using detail::WriteStep;

// Loops because write may take only part of the bytes; EINTR retries, and other errors go to fail
// with the path shown.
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

std::string temporary_prefix(const std::string& name) { return name + ".tmp-"; }

// A temporary file's name is the target's, the prefix's mark, and this many
// of these letters.
constexpr std::string_view suffix_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t suffix_length = 8;

// E.g. with prefix "a.conf.tmp-", "a.conf.tmp-Xy3kQ9Lm" matches, while nine letters or a dot after
// the prefix do not.
bool is_temporary_name(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  return name.size() == suffix_length && name.find_first_not_of(suffix_letters) == std::string_view::npos;
}

// When getrandom cannot fill eight bytes without blocking, the steady clock XORed with the shifted
// pid fills them instead; each byte picks one of 62 letters by modulo.
std::string random_suffix() {
  unsigned char noise[suffix_length] = {};
  if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
    const auto seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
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

void replace_atomically(const Target& target, std::string_view bytes, const detail::StepHook& faults) {
  const Folder& folder = target.folder;
  const int at = folder.descriptor();
  const std::string prefix = temporary_prefix(target.name);

  if (const int error = refusal(faults, WriteStep::create_temp))
    fail("cannot create a file in", folder.path(), error);
  std::string temporary;
  int descriptor = -1;
  // Only EEXIST moves on to a new suffix, for up to 100 tries; any other open error stops at once
  // and is reported.
  for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
    temporary = prefix + random_suffix();
    descriptor = ::openat(at, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) fail("cannot create a file in", folder.path(), errno);
  // Not the temporary file's own name: every write has another, and the
  // writes that fail for one reason are said together.
  const std::filesystem::path file = folder.path() / target.name;
  const std::string new_copy = "the new copy of " + file.string();
  const std::string_view shown = new_copy;

  try {
    // The inner handler closes the descriptor and the outer one unlinks the temporary, so no
    // failure up to the rename leaves either behind.
    try {
      // Two halves give the write_temp hook a point where a half-written temporary exists; for one
      // byte the first half is empty.
      write_all(descriptor, bytes.substr(0, bytes.size() / 2), shown);
      if (const int error = refusal(faults, WriteStep::write_temp)) fail("cannot write", shown, error);
      write_all(descriptor, bytes.substr(bytes.size() / 2), shown);
      if (const int error = refusal(faults, WriteStep::sync_temp)) fail("cannot sync", shown, error);
      if (::fsync(descriptor) != 0) fail("cannot sync", shown, errno);
    } catch (...) {
      ::close(descriptor);
      throw;
    }
    // close can report a delayed write error (NFS, a full disk).
    if (::close(descriptor) != 0) fail("cannot write", shown, errno);
    if (const int error = refusal(faults, WriteStep::rename)) fail("cannot replace", file, error);
    if (::renameat(at, temporary.c_str(), at, target.name.c_str()) != 0) fail("cannot replace", file, errno);
  } catch (...) {
    ::unlinkat(at, temporary.c_str(), 0);
    throw;
  }

  // Past the rename nothing is undone; a folder sync error only warns that the new entry may not
  // be durable.
  int error = refusal(faults, WriteStep::sync_folder);
  if (error == 0 && ::fsync(at) != 0) error = errno;
  if (error != 0 && !folder_sync_unsupported(error))
    throw WriteError("written, but the folder " + folder.path().string() + " could not be synced (" +
                     std::strerror(error) + "), so the value may not survive a crash");
}

// Names are collected first and unlinked after closedir; failing to open or list the folder
// removes nothing.
void remove_stale_temporaries(const Target& target) {
  const Folder& folder = target.folder;
  const std::string prefix = temporary_prefix(target.name);
  // fdopendir takes over this descriptor, so closedir closes it, and close runs only when
  // fdopendir fails.
  const int listing = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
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

bool remove_stale_temporaries_if_unlocked(const Target& target, const detail::StepHook& faults) {
  const int descriptor = target.folder.descriptor();
  // A hook refusal counts like a lock held elsewhere; LOCK_NB means a held lock is never waited
  // for.
  if (refusal(faults, WriteStep::lock) != 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return false;
  remove_stale_temporaries(target);
  ::flock(descriptor, LOCK_UN);
  return true;
}

}  // namespace kq::settings::files
