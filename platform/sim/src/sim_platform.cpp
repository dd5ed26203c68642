/*
 * Makes the headless platform into the logged simulator. It registers itself as the control
 * observer, makes SimPeers that know whether their captions are logged, and writes each foreground
 * query, stacking change, dialog, tick-box setting, click and timer setting to the event sink. The
 * message loops pull driver commands through next_step, which runs each command inside
 * run_behaviour and remembers when the driver has run dry.
 */
#include "kq/platform/sim/sim_platform.hpp"

#include "sim_peer.hpp"

namespace kq::platform::sim {

namespace {

const std::string& name_of(const Control& control) {
  // Relies on every peer being a SimPeer, which is what make_peer creates.
  return static_cast<const SimPeer&>(control.window().peer()).name();
}

}  // namespace

SimPlatform::SimPlatform() { set_observer(this); }

SimPlatform::~SimPlatform() = default;

void SimPlatform::name_window(std::string_view design_name, std::string name, Caption caption) {
  HeadlessPlatform::name_window(design_name, std::move(name));
  if (caption == Caption::logged)
    logged_captions_.emplace(design_name);
  else if (auto found = logged_captions_.find(design_name); found != logged_captions_.end())
    logged_captions_.erase(found);
}

std::unique_ptr<headless::HeadlessPeer> SimPlatform::make_peer(Window& window, Handle handle,
                                                               std::string name) {
  // The flag is fixed when the peer is made, so a later name_window call affects only windows
  // created after it.
  const bool logged = logged_captions_.contains(window.name());
  return std::make_unique<SimPeer>(*this, window, handle, std::move(name), logged);
}

void SimPlatform::dialog_created(headless::HeadlessPeer& peer) { log("open " + peer.name()); }

void SimPlatform::tick_box_setting(TickBox& box, int value) {
  log("set " + name_of(box) + "." + std::string(box.name()) + " " + std::to_string(value));
}

void SimPlatform::click_starting(Control& control) {
  log("click " + name_of(control) + "." + std::string(control.name()));
}

void SimPlatform::timer_setting(Timer& timer, TimerSetting what) {
  if (what == TimerSetting::interval)
    log("timer " + std::string(timer.name()) + " interval " + std::to_string(timer.interval()));
  else
    log("timer " + std::string(timer.name()) + (timer.enabled() ? " on" : " off"));
}

void SimPlatform::log(std::string_view line) const {
  if (events_) events_(line);
}

bool SimPlatform::next_step() {
  // Once finished, it stays finished; a missing driver counts as finished too.
  if (driver_finished_ || !driver_) {
    driver_finished_ = true;
    return false;
  }
  bool more = true;
  run_behaviour([&] { more = driver_(); });
  if (!more) driver_finished_ = true;
  return more;
}

Handle SimPlatform::foreground_window() {
  const Handle result = HeadlessPlatform::foreground_window();
  log("GetForegroundWindow -> " + handle_name(result));
  return result;
}

void SimPlatform::set_window_pos(Handle window, Stacking insert_after, std::uint32_t flags) {
  const bool top = insert_after == Stacking::topmost;
  log("SetWindowPos " + handle_name(window) + (top ? " TOPMOST " : " NOTOPMOST ") + std::to_string(flags));
  HeadlessPlatform::set_window_pos(window, insert_after, flags);
}

std::function<bool()> drive_steps(std::deque<Step>& steps) {
  // Each call pops the step before running it, so a step can queue more steps behind itself.
  return [&steps] {
    if (steps.empty()) return false;
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
  };
}

}  // namespace kq::platform::sim
