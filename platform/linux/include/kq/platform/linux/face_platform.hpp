#pragma once
// The base of both Linux faces: their timers run on the boot clock and wake
// the one loop, and a stop signal (SIGTERM, SIGINT, SIGHUP) closes a window
// as its close button does. A face shows a window only once the timers its
// load switched on have ticked (Platform::first_ticks_pending): the first
// caption anyone reads is then the program's state, not the one the load
// left for them. A face gives its own wait for input, and any other reason
// it has to stop.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kq/platform/linux/face_loop.hpp"
#include "kq/platform/platform.hpp"

namespace kq::platform::linux_host {

class FacePlatform : public Platform {
 public:
  // Shows `window` by `show` now, or after the serving of the timers that
  // leaves its first ticks done.
  void show_when_settled(const Window& window, std::function<void()> show);
  // The window closes or goes before it was shown: it is not shown.
  void forget_show(const Window& window);

 protected:
  FacePlatform() : Platform(TimerPolicy::whole_seconds) {}

  // Waits once: for the face's input, a stop signal or the timers' wake-up,
  // then serves what came.
  virtual void wait_once() = 0;
  // A stop signal came, or the face has a reason of its own to stop.
  virtual bool stop_requested() { return loop_.stop_requested(); }

  // The loop until `window` has closed. Asked to stop, the window closes as
  // its close button closes it: a main window with a dialog open over it
  // waits until the dialog's own loop has closed the dialog.
  void run_until_closed(Window& window);
  // From the face's loop: the due timers served, then the windows that
  // have settled shown.
  void serve_timers();

  FaceLoop loop_;

 private:
  std::int64_t timer_clock() override { return FaceLoop::timer_clock(); }
  void wake_at(std::optional<std::int64_t> due) override { loop_.wake_at(due); }
  void show_settled();

  std::vector<std::pair<const Window*, std::function<void()>>> waiting_shows_;  // oldest first
};

}  // namespace kq::platform::linux_host
