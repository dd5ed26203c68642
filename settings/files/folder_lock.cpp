/*
 * Takes an exclusive flock on a folder, retrying in short pauses within an allowance that
 * LockPatience shares among writes close together. Every wait, whether it ends with the lock or an
 * error, is charged back to the patience, and a stop request counted during a wait ends it and all
 * later ones.
 */
#include "kq/settings/files/folder_lock.hpp"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <utility>

#include "kq/process/stop_requests.hpp"
#include "system_error.hpp"

namespace kq::settings::files {
namespace {

using namespace std::chrono_literals;

// Sleeps; a signal ends the sleep early.
void pause_unless_signalled(std::chrono::milliseconds length) {
  // E.g. 1500 ms becomes 1 s and 500000000 ns; with a null remainder an interrupted sleep is not
  // resumed.
  const timespec wait{static_cast<std::time_t>(length.count() / 1000),
                      static_cast<long>(length.count() % 1000) * 1000000};
  ::nanosleep(&wait, nullptr);
}

}  // namespace

LockPatience::LockPatience(std::chrono::milliseconds budget, std::function<Clock::time_point()> now,
                           std::function<void(std::chrono::milliseconds)> pause,
                           std::function<int()> stop_requests)
    : budget_(budget),
      left_(budget),
      now_(now ? std::move(now) : [] { return Clock::now(); }),
      pause_(pause ? std::move(pause) : pause_unless_signalled),
      stop_requests_(stop_requests ? std::move(stop_requests) : process::stop_requests) {}

// Refills by a thirtieth of the time since the previous call, capped at the budget: with nothing
// left, 30 s later it is 1000 ms. The first call only records the time.
LockPatience::Clock::duration LockPatience::available() {
  const auto now = now_();
  if (counted_) left_ = std::min(budget_, left_ + (now - counted_at_) / 30);
  counted_at_ = now;
  counted_ = true;
  return stopped_ ? Clock::duration::zero() : left_;
}

void LockPatience::spend(Clock::duration waited) {
  left_ = std::max(Clock::duration::zero(), left_ - waited);
}

FolderLock::FolderLock(const Folder& folder, LockPatience& patience, const detail::StepHook& faults)
    : descriptor_(folder.descriptor()) {
  const auto allowed = patience.available();
  const auto started = patience.now();
  // The request that began this shutdown is no reason to give up its saves.
  const int requests_before = patience.stop_requests();
  const std::string held_elsewhere = "another program holds the lock on " + folder.path().string();
  for (;;) {
    int error = detail::refusal(faults, detail::WriteStep::lock);
    if (error == 0) {
      if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) break;
      error = errno;
    }
    if (error == EINTR) continue;
    // A file system without locks (or, like NFS, without them on a folder):
    // go on unlocked rather than never save.
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EBADF) return;
    if (error != EWOULDBLOCK) fail("cannot lock", folder.path(), error);
    const auto waited = patience.now() - started;
    // stop() makes every later lock on this patience give up at its first contended attempt.
    if (patience.stopped() || patience.stop_requests() != requests_before) {
      patience.stop();
      patience.spend(waited);
      throw WriteError(held_elsewhere + ", and this program is being stopped");
    }
    if (waited >= allowed) {
      patience.spend(waited);
      // The same words for every write it fails, so that their keys share a line.
      throw WriteError(held_elsewhere + " (waited up to " + std::to_string(patience.budget().count()) +
                       " ms)");
    }
    // Pauses 5 ms or the rest rounded down plus 1 ms, e.g. 2.4 ms left pauses 3 ms, so the last
    // pause ends past the allowance.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(allowed - waited) + 1ms;
    patience.pause(std::min<std::chrono::milliseconds>(5ms, left));
  }
  patience.spend(patience.now() - started);
  held_ = true;
}

// The descriptor belongs to the Folder and is not closed here.
FolderLock::~FolderLock() {
  if (held_) ::flock(descriptor_, LOCK_UN);
}

}  // namespace kq::settings::files
