#pragma once
// Not for callers: what only a platform without a system clock (the headless
// base under the simulator and the tests) does with the timers.

#include <cstdint>

#include "kq/platform/platform.hpp"

namespace kq::platform::detail {

struct TimerAccess {
  // Ticks every timer due at `now`, each handed `tick_count`, for a clock
  // whose tick counter runs apart from its timer clock. Returns how many ticked.
  static int serve_due_timers(Platform& platform, std::int64_t now, std::uint64_t tick_count) {
    return platform.serve_due_timers_at(now, tick_count);
  }
  // Exact timers: the shortest period (a real system's bound); 0 leaves 1 ms.
  static void set_timer_floor(Platform& platform, std::int64_t milliseconds) {
    platform.set_timer_floor(milliseconds);
  }
};

}  // namespace kq::platform::detail
