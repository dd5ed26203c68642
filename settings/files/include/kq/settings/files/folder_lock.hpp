#pragma once
// The lock that keeps the writers of one file, in this program and in
// others, one at a time.

#include <chrono>
#include <functional>

#include "kq/settings/files/detail/write_steps.hpp"
#include "kq/settings/files/folders.hpp"

namespace kq::settings::files {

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
  // Unset functions are the real ones: the steady clock, a pause a signal
  // may end early, and the process's own count of requests to stop
  // (kq/process/stop_requests.hpp).
  explicit LockPatience(std::chrono::milliseconds budget, std::function<Clock::time_point()> now = {},
                        std::function<void(std::chrono::milliseconds)> pause = {},
                        std::function<int()> stop_requests = {});

  Clock::time_point now() const { return now_(); }
  // The time the next wait may last.
  Clock::duration available();
  void spend(Clock::duration waited);
  std::chrono::milliseconds budget() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(budget_);
  }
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

// An exclusive advisory lock on a folder, held for the object's lifetime. The
// folder is locked rather than a lock file in it: any user who can write the
// folder can open it, while a lock file left by another user (a run under
// sudo) could block saving for good.
class FolderLock {
 public:
  FolderLock(const Folder& folder, LockPatience& patience, const detail::StepHook& faults = {});
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // false on a file system without locks, where writes go on unlocked.
  bool held() const { return held_; }

 private:
  int descriptor_ = -1;
  bool held_ = false;
};

}  // namespace kq::settings::files
