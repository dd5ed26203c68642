#pragma once
// What the loops of both Linux faces share: the wake-up the timers ask for,
// on the boot clock, and the stop signals. A face sleeps in one poll on
// these and on its own input, then serves the timers.

#include <cstdint>
#include <optional>

#include "kq/platform/linux/stop_signals.hpp"
#include "kq/platform/linux/wake_timer.hpp"

namespace kq::platform::linux_host {

class FaceLoop {
 public:
  // The clock both faces' timers run on: the tick count (boot milliseconds).
  static std::int64_t timer_clock();
  // The next sleep ends by `due` on that clock (none: no timer runs).
  void wake_at(std::optional<std::int64_t> due) { wake_.arm(due); }

  // A stop signal has come (stays true).
  bool stop_requested() const { return stop_.requested(); }

  // Sleeps until `input` (none when negative) has something, a stop signal
  // comes or the timers are due; says whether `input` has something.
  bool sleep(int input);

 private:
  WakeTimer wake_;
  StopSignals stop_;
};

}  // namespace kq::platform::linux_host
