#pragma once
// The Windows face's Platform: registers the one window class, keeps the
// invisible owner window that keeps the main window off the taskbar, runs the
// message loops (the modal one with IsDialogMessage, so Tab walks the tab
// stops), serves every window's timers from one system timer on that owner
// window, reaches the name-bound system functions, and measures the title
// bar a caption needs.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kq/platform/platform.hpp"
#include "kq/platform/win32/detail/units.hpp"

namespace kq::platform::win32 {

class Win32Peer;

class Win32Platform final : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  std::unique_ptr<WindowPeer> create_peer(Window& window, Window* owner) override;
  void run(Window& main) override;
  void run_modal(Window& dialog, Window& owner) override;
  Handle foreground_window() override;
  void set_window_pos(Handle window, Stacking insert_after, std::uint32_t flags) override;
  // In the caption font of the system at the window's DPI, with the window's
  // own icon, caption buttons and frame (title_metrics.hpp).
  float title_width(const Window& window, std::string_view caption) override;

  HINSTANCE instance() const { return instance_; }
  const wchar_t* window_class() const;
  HWND taskbar_hider() const { return taskbar_hider_; }
  Dpi dpi() const { return dpi_; }
  HFONT default_font() const { return default_font_; }

  // The session ends: the process may be ended as soon as the system's
  // message returns, so every shown window unloads now, the newest (a modal
  // dialog) first, whether or not its owner takes input.
  void end_session() { unload_all_newest_first(); }

 private:
  // The timers run on the tick count (GetTickCount64).
  std::int64_t timer_clock() override;
  void wake_at(std::optional<std::int64_t> due) override;
  // A debugger hears of a failed behaviour.
  void behaviour_failed(std::string_view what) override;

  static void CALLBACK on_wake(HWND, UINT, UINT_PTR, DWORD) noexcept;
  void wake();
  // The system timer set for the wake-up wanted (re-set only when that
  // changes, or after it has fired).
  void arm(bool fired);

  // One message: keys first to the window's dialog navigation, then dispatched.
  void pump(MSG& message);

  HINSTANCE instance_;
  Dpi dpi_;
  HFONT default_font_;
  HWND taskbar_hider_ = nullptr;
  std::optional<std::int64_t> wanted_;  // the timers' next wake-up
  bool waking_ = false;                 // serving a wake-up: re-armed once it is done
  std::optional<std::int64_t> armed_;
  std::int64_t period_ = 0;  // the system timer's delay in force, 0 when none
};

}  // namespace kq::platform::win32
