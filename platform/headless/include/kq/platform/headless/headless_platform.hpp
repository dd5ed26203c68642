#pragma once
// A platform with no system under it: a virtual clock that whoever drives it
// moves, windows known by the names given to their designs, placements kept
// as set, and a window in front and a topmost state the driver chooses.
// Input is injected by call through each window's deliver_* steps. The base
// of the simulator (which adds its log) and of a test's own platform.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kq/platform/platform.hpp"
#include "kq/platform/window.hpp"

namespace kq::platform::headless {

// The handle of a window that belongs to some other program.
inline constexpr Handle other_window = 0x000F0042;

// One window's half: its handle, its name and its placement as last set.
class HeadlessPeer : public WindowPeer {
 public:
  HeadlessPeer(Window& window, Handle handle, std::string name)
      : window_(window), handle_(handle), name_(std::move(name)) {}

  Handle handle() const override { return handle_; }
  float placement(Edge edge) const override { return placement_[static_cast<std::size_t>(edge)]; }
  void set_placement(Edge edge, float twips) override { placement_[static_cast<std::size_t>(edge)] = twips; }
  void caption_changed(std::string_view) override {}
  void control_changed(Control&) override {}
  void focus_changed(Control*) override {}
  void show(bool) override {}
  void close() override { closed_ = true; }

  // A drag by the user: no behaviour runs.
  void move(float left, float top) {
    placement_[static_cast<std::size_t>(Edge::left)] = left;
    placement_[static_cast<std::size_t>(Edge::top)] = top;
  }

  Window& window() const { return window_; }
  const std::string& name() const { return name_; }
  bool open() const { return !closed_; }

 private:
  Window& window_;
  Handle handle_;
  std::string name_;
  std::array<float, 4> placement_{};
  bool closed_ = false;
};

class HeadlessPlatform : public Platform {
 public:
  using Sink = std::function<void(std::string_view)>;

  explicit HeadlessPlatform(TimerPolicy policy = TimerPolicy::exact);
  ~HeadlessPlatform() override;

  // --- Platform --------------------------------------------------------
  std::unique_ptr<WindowPeer> create_peer(Window& window, Window* owner) override;
  // Both loops take the driver's next step (next_step()) until their window
  // has closed or no step is left.
  void run(Window& main) override;
  void run_modal(Window& dialog, Window& owner) override;
  Handle foreground_window() override;
  void set_window_pos(Handle window, Stacking insert_after, std::uint32_t flags) override;

  // --- Names -----------------------------------------------------------
  // What the input calls (and a log) call the windows of a design ("main",
  // say); a window of a design not named here goes by its design name.
  // Applies to windows created afterwards.
  void name_window(std::string_view design_name, std::string name);
  // The newest open window with this name, or nullptr.
  Window* window(std::string_view name) const;
  // "none", "other", a window's name, or the handle in hex.
  std::string handle_name(Handle window) const;

  // --- The clock -------------------------------------------------------
  std::uint64_t now() const { return now_; }
  // The clock reads `milliseconds` now, whatever it read before (a real
  // clock may step, a suspended machine wakes later); nothing is served.
  void set_now(std::uint64_t milliseconds) { now_ = milliseconds; }
  // One wake-up of a loop at `milliseconds`: the clock reads that, and every
  // timer due is served. Returns how many ticked.
  int serve_at(std::uint64_t milliseconds);
  // When the timers asked to be woken last (none: no timer runs).
  std::optional<std::int64_t> wake() const { return wake_; }
  // What the tick counter reads now (64 bits: it never wraps here).
  std::uint64_t tick_count() const;
  // The tick counter reads `count` now and advances with the clock.
  void set_tick_count(std::uint64_t count);
  // Delivers every tick due in (now, now + ms], in time order; ticks due at
  // the same moment go by window (oldest first), then by design order. Each
  // is handed the tick counter's reading at its moment.
  void advance(std::uint64_t milliseconds);
  // Exact timers: real systems bound a short period; 0 leaves 1 ms.
  void set_timer_floor(std::int64_t milliseconds);

  // --- The desktop -----------------------------------------------------
  // A window's name, "other" or "none": resolved at each call, so a name
  // stands for whichever window of that name is open (none when there is
  // none). Until it is set, the oldest open window is in front.
  void set_foreground(std::string_view who) { foreground_.assign(who); }
  bool topmost(Handle window) const;

  // --- Failures --------------------------------------------------------
  // A failure that leaves a behaviour unhandled reaches the platform here;
  // the loop goes on with the next event.
  void set_failure_sink(Sink sink) { failures_ = std::move(sink); }
  std::uint64_t failure_count() const { return failure_count_; }

  // --- User input: false when the window or control takes no input -----
  bool double_click(std::string_view window);
  bool double_click(std::string_view window, std::string_view label);
  bool click(std::string_view window, std::string_view control);
  bool key(std::string_view window, Key key);
  bool close(std::string_view window);
  // The user drags a window; no behaviour runs.
  bool move(std::string_view window, float left, float top);
  // The system closes a window without asking (its unload behaviour runs).
  void unload_window(Window& window) { unload(window); }

 protected:
  // The next step of whoever drives the loops; false when none is left
  // (the default: a test that drives by call has none).
  virtual bool next_step() { return false; }
  // A new window's half; the simulator's logs what it does.
  virtual std::unique_ptr<HeadlessPeer> make_peer(Window& window, Handle handle, std::string name);
  // A dialog was created over its owner.
  virtual void dialog_created(HeadlessPeer&) {}

  // The timers run on the virtual clock.
  std::int64_t timer_clock() override { return static_cast<std::int64_t>(now_); }
  void wake_at(std::optional<std::int64_t> due) override { wake_ = due; }
  void behaviour_failed(std::string_view what) override;

 private:
  // The control of that name in the newest open window of that name, or nullptr.
  Control* control_named(std::string_view window, std::string_view control) const;
  static HeadlessPeer& peer_of(const Window& window) { return static_cast<HeadlessPeer&>(window.peer()); }

  Sink failures_;
  std::optional<std::int64_t> wake_;  // when the timers want the clock to stop next
  std::uint64_t now_ = 0;
  std::uint64_t tick_base_ = 0;  // the counter read this at tick_time_
  std::uint64_t tick_time_ = 0;
  std::map<std::string, std::string, std::less<>> names_;  // by design name
  std::string foreground_;                                 // empty: the oldest open window
  std::map<Handle, bool> topmost_;
  std::uint32_t next_serial_ = 1;
  std::uint64_t failure_count_ = 0;
};

}  // namespace kq::platform::headless
