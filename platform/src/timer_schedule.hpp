#pragma once
// When each running timer of every window ticks next, for the platform's
// one schedule: windows join and leave, timer settings are passed on, the
// backend is told to wake at next_due() and serve() runs what is due. Ticks that
// are due together are delivered in a fixed order: windows in the order they
// were added (oldest first), then each window's timers in design order. No
// system calls; times are milliseconds on whatever clock the backend reads.
//
// The policies are TimerPolicy's. Under whole seconds a timer just switched
// on gets its first tick after the floor, so what it drives shows at once,
// and nothing is served while the clock reads exactly a whole second (the
// capture stage must read a count past it).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "kq/platform/platform.hpp"

namespace kq::platform {

class TimerSchedule {
 public:
  static constexpr std::int64_t second_ms = 1000;

  explicit TimerSchedule(TimerPolicy policy);

  void set_floor(std::int64_t milliseconds) { tuning_.floor_ms = milliseconds; }

  // A new window: its timers join the schedule, those running by design armed.
  void add(Window& window, std::int64_t now);
  // An interval or switch was set (even to what it was). Timers of windows
  // not added, or removed, are ignored.
  void changed(Timer& timer, std::int64_t now);
  // A window went away: its timers never tick again.
  void remove(const Window& window);

  // Under whole seconds: a running timer of the window has yet to give the
  // first tick it was switched on for (always false under exact timing).
  bool first_tick_pending(const Window& window) const;

  // When the loop must wake next, or nothing when no timer runs.
  std::optional<std::int64_t> next_due() const;
  // Hands every timer due at `now` to `deliver`, each once, in order. Each is
  // checked just before (an earlier tick may have stopped, re-armed or
  // removed it) and re-armed before it goes. Returns how many went.
  int serve(std::int64_t now, const std::function<void(Timer&)>& deliver);

 private:
  struct Entry {
    Timer* timer;
    const Window* window;
    std::int64_t due = 0;
    bool armed = false;
    bool pending = false;  // due at the wake-up being served, not yet ticked
    bool first = false;    // whole seconds: armed for the quick first tick
  };
  Entry* find(const Timer& timer);
  void arm_afresh(Entry& entry, std::int64_t now) const;
  std::int64_t rearm_after_tick(const Timer& timer, std::int64_t now) const;
  std::int64_t first_wake_at_or_after(std::int64_t moment) const;
  bool whole_seconds() const { return tuning_.policy == TimerPolicy::whole_seconds; }

  struct Tuning {
    TimerPolicy policy;
    // exact: the shortest period. whole seconds: the first tick of a timer
    // just switched on comes this long after.
    std::int64_t floor_ms;
    // whole seconds: wake this long after each whole second ...
    std::int64_t after_ms;
    // ... and serve what is due this soon too (less than after_ms, so that a
    // clock still reading the whole second is not served).
    std::int64_t gather_ms;
  };
  Tuning tuning_;
  std::vector<Entry> entries_;  // by window, then design order
};

}  // namespace kq::platform
