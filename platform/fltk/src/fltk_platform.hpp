#pragma once
// The FLTK platform object: event loops, timers, fonts, icons and the X11
// services the keeper needs. One per process.

#include <FL/Fl_RGB_Image.H>
#include <X11/Xlib.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "kq/platform/design.hpp"
#include "kq/platform/geometry.hpp"
#include "kq/platform/linux/face_platform.hpp"
#include "kq/platform/platform.hpp"
#include "x11_extras.hpp"

class Fl_Window;

namespace kq::platform::fltk {

class FltkWindowPeer;

class FltkPlatform final : public linux_host::FacePlatform {
 public:
  explicit FltkPlatform(Display* display);
  ~FltkPlatform() override;

  std::unique_ptr<WindowPeer> create_peer(Window& window, Window* owner) override;
  void run(Window& main) override;
  void run_modal(Window& dialog, Window& owner) override;
  Handle foreground_window() override;
  void set_window_pos(Handle window, Stacking insert_after, std::uint32_t flags) override;
  float title_width(const Window& window, std::string_view caption) override;

  // Services for the window peers.
  X11Extras& x11() { return x11_; }
  double dpi() const { return dpi_; }
  FrameExtents frame_guess() const { return frame_guess_; }
  void frame_seen(const FrameExtents& frame) { frame_guess_ = frame; }
  std::vector<Rect> screens() const;
  int font_for(const Font& wanted);
  int points_to_pixels(int points) const;
  void apply_icons(Fl_Window& window);
  // The peer goes: nothing deferred may reach it.
  void forget(FltkWindowPeer& peer);
  // False once the X connection is lost: nothing may be sent to the display.
  bool connected() const { return connected_; }
  // The X connection is lost: every loaded window unloads, the newest first.
  void end_session();
  // Runs the peer's double-click behaviour once FLTK is done with the click.
  void defer_double_click(FltkWindowPeer& peer) { deferred_double_click_ = &peer; }

 private:
  static int on_x_event(void* event, void* data);
  // The peer of each of our windows whose X window this is.
  template <class Each>
  void for_window(::Window xid, Each each);
  void wait_once() override;
  void let_fltk_work();
  void serve_timers_and_flush();

  X11Extras x11_;
  double dpi_;
  FrameExtents frame_guess_;
  std::vector<std::unique_ptr<Fl_RGB_Image>> icons_;
  std::map<std::tuple<std::string, bool, bool>, int> fonts_;
  std::deque<std::string> font_names_;  // FLTK keeps the pointers
  FltkWindowPeer* deferred_double_click_ = nullptr;
  bool connected_ = true;
};

}  // namespace kq::platform::fltk
