/*
 * Keeps the list of live windows in creation order together with the platform's one timer
 * schedule. Each time the earliest due time changes, it tells the backend when to wake. Timer
 * ticks and unloads run through run_behaviour.
 */
#include "kq/platform/platform.hpp"

#include <algorithm>

#include "kq/platform/window.hpp"
#include "timer_schedule.hpp"

namespace kq::platform {

Platform::Platform(TimerPolicy policy)
    : timers_(std::make_unique<TimerSchedule>(policy)),
      failure_report_([this](std::string_view what) { behaviour_failed(what); }) {}

Platform::~Platform() = default;

void Platform::window_created(Window& window) {
  windows_.push_back(&window);
  timers_->add(window, timer_clock());
  tell_wake_up();
}

void Platform::window_destroyed(const Window& window) {
  std::erase(windows_, &window);
  forget_timers(window);
}

void Platform::unload(Window& window) {
  run_behaviour([&] { window.unload(); });
}

void Platform::unload_all_newest_first() {
  // A copy, since an unload may change windows_ while the loop runs.
  const std::vector<Window*> newest_first(windows_.rbegin(), windows_.rend());
  for (Window* window : newest_first) {
    // An unload may end other windows (a dialog's owner closing it).
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) continue;
    if (window->loaded()) unload(*window);
  }
}

void Platform::timer_set(Timer& timer, TimerSetting what) {
  if (observer_ != nullptr) observer_->timer_setting(timer, what);
  timers_->changed(timer, timer_clock());
  tell_wake_up();
}

void Platform::forget_timers(const Window& window) {
  timers_->remove(window);
  tell_wake_up();
}

bool Platform::first_ticks_pending(const Window& window) const { return timers_->first_tick_pending(window); }

void Platform::set_timer_floor(std::int64_t milliseconds) { timers_->set_floor(milliseconds); }

void Platform::tell_wake_up() {
  const auto due = timers_->next_due();
  // wake_at is called only when the earliest due time differs from the last one told, including a
  // change to or from nothing due.
  if (due == wake_told_) return;
  wake_told_ = due;
  wake_at(due);
}

int Platform::serve_due_timers() {
  const std::int64_t now = timer_clock();
  // The same clock reading serves as the tick count handed to each tick.
  return serve_due_timers_at(now, static_cast<std::uint64_t>(now));
}

int Platform::serve_due_timers_at(std::int64_t now, std::uint64_t tick_count) {
  const int ticked = timers_->serve(now, [this, tick_count](Timer& timer) {
    // The timer is re-armed already: a nested loop inside its tick wakes
    // for what comes next.
    tell_wake_up();
    run_behaviour([&] { timer.tick(Tick{tick_count}); });
  });
  // Told again after the round, since ticks may have stopped, re-armed or removed timers.
  tell_wake_up();
  return ticked;
}

}  // namespace kq::platform
