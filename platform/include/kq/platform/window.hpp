#pragma once
// A top-level window built from a design. Behaviours are plain members
// (on_load, on_unload, on_double_click); the backend delivers the user's
// input through the deliver_* calls, the one way in for every backend.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kq/failure.hpp"
#include "kq/platform/controls.hpp"
#include "kq/platform/design.hpp"
#include "kq/platform/platform.hpp"

namespace kq::platform {

enum class Key : std::uint8_t { tab, space, enter, escape };

// A control asked for by a name its window lacks, or as a kind it is not.
class UnknownControl : public Failure {
 public:
  using Failure::Failure;
};

class Window {
 public:
  // Creates every control in its design-time state and the backend's peer.
  // The load behaviour has not run yet.
  Window(Platform& platform, const WindowDesign& design, Window* owner = nullptr);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  std::string_view name() const { return design_.name; }
  const WindowDesign& design() const { return design_; }
  Platform& platform() const { return platform_; }
  Window* owner() const { return owner_; }
  WindowPeer& peer() const { return *peer_; }
  Handle handle() const { return peer_->handle(); }

  const std::string& caption() const { return caption_; }
  void set_caption(std::string_view caption);  // the peer hears only of real changes

  float left() const { return peer_->placement(Edge::left); }
  float top() const { return peer_->placement(Edge::top); }
  float width() const { return peer_->placement(Edge::width); }
  float height() const { return peer_->placement(Edge::height); }
  void set_left(float twips) { peer_->set_placement(Edge::left, twips); }
  void set_top(float twips) { peer_->set_placement(Edge::top, twips); }
  void set_width(float twips) { peer_->set_placement(Edge::width, twips); }
  void set_height(float twips) { peer_->set_placement(Edge::height, twips); }

  // Controls by design name; throws UnknownControl for an unknown name or kind.
  Control& control(std::string_view name);
  TextField& text_field(std::string_view name);
  Label& label(std::string_view name);
  TickBox& tick_box(std::string_view name);
  PushButton& push_button(std::string_view name);
  Timer& timer(std::string_view name);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  // Keyboard focus, by tab index among focusable controls.
  Control* focus() const { return focus_; }

  // Lifecycle. show(): load, then the window appears. exec(): load, then the
  // window appears modally over its owner and the call returns once it has
  // been unloaded. A window closes through deliver_close() (the user), its
  // own behaviours (unload() below), or the platform (the session's end).
  void show();
  void exec();
  bool loaded() const { return state_ == State::shown; }
  bool closed() const { return state_ == State::closed; }
  // False while a modal dialog owned by this window is open, and once closed.
  bool accepts_input() const { return state_ == State::shown && modal_children_ == 0; }

  // Input from the backend. Each is taken only while the window takes input,
  // and a control's only when it is a visible control of this window of a
  // kind that takes it; false when not taken. The focus goes where the
  // user's action puts it, and the behaviour runs by the platform's failure
  // rule.
  bool deliver_click(Control& control);                        // a tick box or push button
  bool deliver_double_click();                                 // in the client area
  bool deliver_double_click(Control& control);                 // on a label
  bool deliver_text(Control& control, std::string_view text);  // typed into a text field
  bool deliver_key(Key key);             // focus movement and activation of the focused control
  bool deliver_close();                  // the title bar's close button
  bool deliver_focus(Control& control);  // the system moved the focus to a control
  // Not input: the system's title metrics (its caption font, its DPI for the
  // window) changed under a shown window, also while a dialog it owns is
  // open. Runs on_title_metrics_changed; false before the load and once
  // closed.
  bool deliver_title_metrics_changed();

  std::function<void()> on_load;
  std::function<void()> on_unload;
  std::function<void()> on_double_click;
  std::function<void()> on_title_metrics_changed;

 protected:
  // The unload behaviour, then the window closes; nothing when closed
  // already. For a window's own behaviours (a dialog's OK button) and, through
  // Platform, for the backends.
  void unload();

 private:
  friend class Platform;  // the session's end unloads every window
  void set_focus(Control* control);
  enum class State : std::uint8_t { created, shown, closed };
  bool takes_input(const Control& control) const;
  // A user's click on a tick box or push button; other kinds take none.
  static void press(Control& control);

  Platform& platform_;
  const WindowDesign& design_;
  Window* owner_;
  std::string caption_;
  std::vector<std::unique_ptr<Control>> controls_;
  Control* focus_ = nullptr;
  State state_ = State::created;
  int modal_children_ = 0;
  std::unique_ptr<WindowPeer> peer_;
};

}  // namespace kq::platform
