#pragma once
// A deterministic platform for tests and the scenario runner: the headless
// platform (a virtual clock that the driver advances, timers served in a
// fixed order, a foreground window the driver chooses, user input injected by
// call) with a log of what a person or the window system would see, sent
// line by line to an event sink. The log knows windows by the names the
// driver gives their designs.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "kq/platform/headless/headless_platform.hpp"

namespace kq::platform::sim {

using headless::other_window;

// A driver for the message loops that runs the queued steps in order, one per
// turn, and ends the loops once the queue is empty. The queue must outlive it.
using Step = std::function<void()>;
std::function<bool()> drive_steps(std::deque<Step>& steps);

class SimPlatform : public headless::HeadlessPlatform, private Observer {
 public:
  // Runs the next command of whoever drives the simulation (a script, a
  // test); false when there is none left. The message loops pull these.
  using Driver = std::function<bool()>;

  SimPlatform();
  ~SimPlatform() override;

  Handle foreground_window() override;
  void set_window_pos(Handle window, Stacking insert_after, std::uint32_t flags) override;

  // --- Set-up ----------------------------------------------------------
  void set_event_sink(Sink sink) { events_ = std::move(sink); }
  void set_driver(Driver driver) { driver_ = std::move(driver); }
  // The windows of a design go by `name`, and the log follows their caption
  // or not. Applies to windows created afterwards.
  enum class Caption : std::uint8_t { not_logged, logged };
  void name_window(std::string_view design_name, std::string name, Caption caption = Caption::not_logged);

  // The driver has no commands left; the loops return at once.
  bool driver_finished() const { return driver_finished_; }

 private:
  friend class SimPeer;

  bool next_step() override;
  std::unique_ptr<headless::HeadlessPeer> make_peer(Window& window, Handle handle, std::string name) override;
  void dialog_created(headless::HeadlessPeer& peer) override;

  // The log lines of the shared controls' steps.
  void tick_box_setting(TickBox& box, int value) override;
  void click_starting(Control& control) override;
  void timer_setting(Timer& timer, TimerSetting what) override;

  void log(std::string_view line) const;

  Sink events_;
  Driver driver_;
  bool driver_finished_ = false;
  std::set<std::string, std::less<>> logged_captions_;  // by design name
};

}  // namespace kq::platform::sim
