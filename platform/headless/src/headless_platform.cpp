/*
 * Implements the headless platform. Peers get synthetic handles, and windows are found by name
 * among the open ones, newest first. The foreground is resolved from its stored name at each call.
 * The virtual clock moves only through set_now, serve_at and advance, and advance serves timers
 * through detail::TimerAccess, handing them a tick count derived from tick_base_ and tick_time_.
 * Input helpers resolve a window or control by name and pass the input to the window's deliver_*
 * calls, returning false when nothing takes it.
 */
#include "kq/platform/headless/headless_platform.hpp"

#include <algorithm>
#include <cstdio>

#include "kq/platform/detail/timer_access.hpp"

namespace kq::platform::headless {

HeadlessPlatform::HeadlessPlatform(TimerPolicy policy) : Platform(policy) {}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::name_window(std::string_view design_name, std::string name) {
  names_.insert_or_assign(std::string(design_name), std::move(name));
}

std::unique_ptr<WindowPeer> HeadlessPlatform::create_peer(Window& window, Window* owner) {
  // The serial is shifted left by four above 0x00010000: the first window gets 0x00010010, the
  // second 0x00010020. Serials are never reused.
  const Handle handle = 0x00010000u | (next_serial_++ << 4);
  auto named = names_.find(window.name());
  // A name registered for the design wins; otherwise the design name itself is used.
  auto peer = make_peer(window, handle, named != names_.end() ? named->second : std::string(window.name()));
  // Only windows with an owner count as dialogs; the hook sees the peer already built.
  if (owner != nullptr) dialog_created(*peer);
  return peer;
}

std::unique_ptr<HeadlessPeer> HeadlessPlatform::make_peer(Window& window, Handle handle, std::string name) {
  return std::make_unique<HeadlessPeer>(window, handle, std::move(name));
}

void HeadlessPlatform::behaviour_failed(std::string_view what) {
  ++failure_count_;
  // Counted even when no sink is set.
  if (failures_) failures_(what);
}

void HeadlessPlatform::run(Window& main) {
  // A driver with no steps left ends the loop, even though the window is still open.
  while (!main.closed())
    if (!next_step()) return;
}

void HeadlessPlatform::run_modal(Window& dialog, Window&) {
  // The owner's timers keep ticking: advance() serves every open window.
  while (!dialog.closed())
    if (!next_step()) return;
}

int HeadlessPlatform::serve_at(std::uint64_t milliseconds) {
  now_ = milliseconds;
  return serve_due_timers();
}

// Example: set_tick_count(1000) at now 500, then advance(300), reads 1000 + 300 = 1300.
std::uint64_t HeadlessPlatform::tick_count() const { return tick_base_ + (now_ - tick_time_); }

void HeadlessPlatform::set_tick_count(std::uint64_t count) {
  tick_base_ = count;
  tick_time_ = now_;
}

void HeadlessPlatform::advance(std::uint64_t milliseconds) {
  const std::uint64_t target = now_ + milliseconds;
  // Each round serves the earliest wake-up within range; serving reschedules timers through
  // wake_at, which updates wake_, so the loop stops once the next wake-up lies past target or none
  // is left.
  while (wake_ && static_cast<std::uint64_t>(*wake_) <= target) {
    const std::int64_t due = *wake_;
    // max keeps the clock from stepping back when a wake-up lies in the past.
    now_ = std::max(now_, static_cast<std::uint64_t>(due));
    // The count is read once per wake-up, after the clock has moved, so every timer served there
    // gets the same reading.
    detail::TimerAccess::serve_due_timers(*this, due, tick_count());
  }
  // A tick that ran a nested loop may already have moved the clock further.
  now_ = std::max(now_, target);
}

void HeadlessPlatform::set_timer_floor(std::int64_t milliseconds) {
  detail::TimerAccess::set_timer_floor(*this, milliseconds);
}

Handle HeadlessPlatform::foreground_window() {
  // Nothing set: the first open window in windows() order is in front.
  if (foreground_.empty()) {
    const auto& all = windows();
    auto oldest = std::find_if(all.begin(), all.end(), [](const Window* w) { return peer_of(*w).open(); });
    return oldest != all.end() ? (*oldest)->handle() : no_window;
  }
  if (foreground_ == "other") return other_window;
  if (foreground_ == "none") return no_window;
  Window* front = window(foreground_);
  return front != nullptr ? front->handle() : no_window;
}

void HeadlessPlatform::set_window_pos(Handle window, Stacking insert_after, std::uint32_t) {
  // Any insert_after other than topmost clears the flag; the flags are not used, and no_window is
  // not recorded.
  if (window != no_window) topmost_[window] = insert_after == Stacking::topmost;
}

bool HeadlessPlatform::topmost(Handle window) const {
  auto found = topmost_.find(window);
  return found != topmost_.end() && found->second;
}

std::string HeadlessPlatform::handle_name(Handle window) const {
  if (window == no_window) return "none";
  if (window == other_window) return "other";
  for (const Window* w : windows())
    if (w->handle() == window) return peer_of(*w).name();
  // An unknown handle prints as eight hex digits, for example 0x00010010.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(window));
  return text;
}

Window* HeadlessPlatform::window(std::string_view name) const {
  const auto& all = windows();
  // Searched from the back, so the newest open window of that name wins.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (peer_of(**it).open() && peer_of(**it).name() == name) return *it;
  return nullptr;
}

Control* HeadlessPlatform::control_named(std::string_view window_name, std::string_view name) const {
  Window* target = window(window_name);
  if (target == nullptr) return nullptr;
  for (const auto& control : target->controls())
    if (control->name() == name) return control.get();
  return nullptr;
}

bool HeadlessPlatform::double_click(std::string_view window_name) {
  Window* target = window(window_name);
  return target != nullptr && target->deliver_double_click();
}

bool HeadlessPlatform::double_click(std::string_view window_name, std::string_view label) {
  Control* target = control_named(window_name, label);
  return target != nullptr && target->window().deliver_double_click(*target);
}

bool HeadlessPlatform::click(std::string_view window_name, std::string_view name) {
  Control* target = control_named(window_name, name);
  return target != nullptr && target->window().deliver_click(*target);
}

bool HeadlessPlatform::key(std::string_view window_name, Key pressed) {
  Window* target = window(window_name);
  return target != nullptr && target->deliver_key(pressed);
}

bool HeadlessPlatform::close(std::string_view window_name) {
  Window* target = window(window_name);
  return target != nullptr && target->deliver_close();
}

bool HeadlessPlatform::move(std::string_view window_name, float left, float top) {
  Window* target = window(window_name);
  // Refused like the other input calls when the window takes no input; the peer's placement moves,
  // but no behaviour runs.
  if (target == nullptr || !target->accepts_input()) return false;
  peer_of(*target).move(left, top);
  return true;
}

}  // namespace kq::platform::headless
