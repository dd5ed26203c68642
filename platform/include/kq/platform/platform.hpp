#pragma once
// The windowing platform: one interface per backend (sim, win32, fltk, term).
// Backends create the native half of each window (a WindowPeer), run the
// message loops and provide the few system services the behaviours need;
// for the timers, a clock and a wake-up. Events flow one way: user input
// through Window's deliver_* calls, ticks through serve_due_timers(), each
// running its behaviour by the one failure rule (behaviour.hpp). No
// operating-system type crosses this header.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "kq/platform/behaviour.hpp"

namespace kq::platform {

using Handle = std::uint32_t;  // a window handle as the system passes it; 0 is none
inline constexpr Handle no_window = 0;

namespace detail {
struct TimerAccess;
}

class Window;
class Control;
class TickBox;
class Timer;
class TimerSchedule;

enum class Edge : std::uint8_t { left, top, width, height };
enum class TimerSetting : std::uint8_t { interval, enabled };
enum class Stacking : std::uint8_t { topmost, not_topmost };  // HWND_TOPMOST, HWND_NOTOPMOST

// The SetWindowPos flags the always-on-top keeper passes, with their Windows
// values: the keeper's contract with the system is that call, so its flags
// travel through this interface as they are, and each backend does with
// them what its system allows (set_window_pos below).
inline constexpr std::uint32_t swp_nosize = 0x0001;
inline constexpr std::uint32_t swp_nomove = 0x0002;
inline constexpr std::uint32_t swp_noactivate = 0x0010;

// The backend's half of one window. Every method is called on the GUI thread
// by the shared Window and control classes; all are pure so that a backend
// that misses one fails to compile.
class WindowPeer {
 public:
  virtual ~WindowPeer() = default;

  virtual Handle handle() const = 0;

  // Placement in twips; the backend is the truth (the user may move a window).
  virtual float placement(Edge edge) const = 0;
  // A behaviour sets one edge, also to the value it already has.
  virtual void set_placement(Edge edge, float twips) = 0;

  virtual void caption_changed(std::string_view caption) = 0;  // only on a real change
  virtual void control_changed(Control& control) = 0;          // text, caption or value changed

  virtual void focus_changed(Control* control) = 0;

  // After the load behaviour: the window appears (modal: its owner is disabled).
  virtual void show(bool modal) = 0;
  // After the unload behaviour: the window goes away and its timers stop. The
  // peer object itself lives until the Window is destroyed.
  virtual void close() = 0;
};

// Hears of steps of the shared controls that no backend acts on, for
// whoever watches a run (the simulator's log). Every method does nothing
// unless overridden; all are called on the GUI thread.
class Observer {
 public:
  // A behaviour sets a tick box, before the value takes effect and before any
  // click behaviour it sets off (called for every set, changing or not).
  virtual void tick_box_setting(TickBox& /*box*/, int /*value*/) {}
  // A click behaviour of a control is about to run (user click or changing set).
  virtual void click_starting(Control& /*control*/) {}
  // A behaviour set a timer's interval or switch, even to what it was.
  virtual void timer_setting(Timer& /*timer*/, TimerSetting /*what*/) {}

 protected:
  ~Observer() = default;
};

// How a backend's timers keep time.
enum class TimerPolicy : std::uint8_t {
  // A running timer ticks every max(interval, 1 ms, floor), each setting
  // starting its period afresh: the simulator, where a test fixes every moment.
  exact,
  // A real face, whose caption can only change when the tick count passes a
  // whole second: timers shorter than a second tick together once a second,
  // just after it, longer ones keep whole-second rhythms in the same
  // wake-ups, and a timer just switched on ticks first within a frame.
  whole_seconds,
};

class Platform {
 public:
  virtual ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // The observer of every window on this platform, or none (the default);
  // not owned, it must outlive its use.
  void set_observer(Observer* observer) { observer_ = observer; }
  Observer* observer() const { return observer_; }

  // The native half of a new window, before its load behaviour runs.
  virtual std::unique_ptr<WindowPeer> create_peer(Window& window, Window* owner) = 0;

  // The message loop: returns once the window has been unloaded.
  virtual void run(Window& main) = 0;
  // The nested loop of a modal dialog: returns once the dialog has been
  // unloaded; the owner takes no input meanwhile but its timers keep ticking.
  virtual void run_modal(Window& dialog, Window& owner) = 0;

  // The window the user works in, or no_window.
  virtual Handle foreground_window() = 0;
  // SetWindowPos(window, insert_after, 0, 0, 0, 0, flags); the result is ignored.
  virtual void set_window_pos(Handle window, Stacking insert_after, std::uint32_t flags) = 0;

  // The outer width, in twips, `window` needs for the desktop to draw
  // `caption` whole in its title bar, at the window's DPI and with the title
  // buttons it has; 0 where a design's own width fits (the desktop's title
  // metrics are the design's).
  virtual float title_width(const Window& /*window*/, std::string_view /*caption*/) { return 0; }

 protected:
  explicit Platform(TimerPolicy policy);

  // Runs a behaviour by the one failure rule, a failure going to
  // behaviour_failed(); false when it failed.
  template <class Behaviour>
  bool run_behaviour(Behaviour&& behaviour) {
    return platform::run_behaviour(behaviour, &failure_report_);
  }

  // What the backend gives the timers: the clock they are due on, in
  // milliseconds (on a real system the tick counter itself) ...
  virtual std::int64_t timer_clock() = 0;
  // ... and a wake-up: its loop must wake at `due` on that clock, or need not
  // wake for timers at all. Said whenever that changes, also from inside a
  // tick, and only then.
  virtual void wake_at(std::optional<std::int64_t> due) = 0;
  // A failure ended a behaviour. Nobody hears of it unless the backend
  // passes it on (a debugger's output, a test's log).
  virtual void behaviour_failed(std::string_view /*what*/) {}

  // From the backend's loop: ticks every timer due at one reading of
  // timer_clock(), each handed that reading as its tick count. Returns how
  // many ticked.
  int serve_due_timers();
  // A timer of `window` just switched on has yet to tick: what the window
  // shows is about to change (the running caption replaces the disabled one
  // at start-up), so a face waits for that tick before it shows the window.
  // Always false under exact timing.
  bool first_ticks_pending(const Window& window) const;
  // Every window of this platform, in the order they were made (oldest
  // first); a window joins when it is made and leaves when it goes.
  const std::vector<Window*>& windows() const { return windows_; }
  // The window's unload behaviour by the failure rule, then it closes (a
  // window the system closes without asking, unlike deliver_close()).
  void unload(Window& window);
  // The session ends (the system shuts down, the display is lost): every
  // loaded window unloads, the newest first (an open dialog before its
  // owner), whether or not it takes input now.
  void unload_all_newest_first();

 private:
  // A window joins the list and its timers the schedule at its creation;
  // its timers leave when it closes, and it leaves when it goes. Its input
  // runs by the failure rule; a timer reports each setting.
  friend class Window;
  friend class Timer;
  friend struct detail::TimerAccess;  // the headless platform's clock
  int serve_due_timers_at(std::int64_t now, std::uint64_t tick_count);
  void set_timer_floor(std::int64_t milliseconds);
  void window_created(Window& window);
  void window_destroyed(const Window& window);
  void timer_set(Timer& timer, TimerSetting what);
  void forget_timers(const Window& window);
  void tell_wake_up();

  std::vector<Window*> windows_;
  std::unique_ptr<TimerSchedule> timers_;
  std::optional<std::int64_t> wake_told_;
  FailureSink failure_report_;
  Observer* observer_ = nullptr;
};

}  // namespace kq::platform
