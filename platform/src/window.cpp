/*
 * Builds a window from its design: the controls come first, in design order, then the face's peer,
 * then the platform registers the window and its timers. Setters tell the peer only of real
 * changes. show and exec run on_load, focus the first control in tab order and show the peer; exec
 * then runs a modal or top-level loop. The deliver_ methods are how input reaches the window: each
 * refuses when the window takes no input and runs the handler through run_behaviour.
 */
#include "kq/platform/window.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace kq::platform {

namespace {

std::unique_ptr<Control> make_control(Window& window, const ControlDesign& design) {
  switch (design.kind) {
    case ControlKind::text_field: return std::make_unique<TextField>(window, design);
    case ControlKind::label: return std::make_unique<Label>(window, design);
    case ControlKind::tick_box: return std::make_unique<TickBox>(window, design);
    case ControlKind::push_button: return std::make_unique<PushButton>(window, design);
    case ControlKind::line: return std::make_unique<Line>(window, design);
    case ControlKind::timer: return std::make_unique<Timer>(window, design);
  }
  // Reached only for a kind outside the enum.
  throw Failure("unknown control kind");
}

template <class T>
T& as(Control& control) {
  // dynamic_cast makes a name of the wrong kind throw UnknownControl instead of yielding a bad
  // reference.
  if (auto* typed = dynamic_cast<T*>(&control)) return *typed;
  throw UnknownControl("control " + std::string(control.name()) + " is of another kind");
}

}  // namespace

Window::Window(Platform& platform, const WindowDesign& design, Window* owner)
    : platform_(platform), design_(design), owner_(owner), caption_(design.caption) {
  controls_.reserve(design.controls.size());
  // Controls exist before the peer is made and before window_created, whose schedule add reads
  // controls() to find timers.
  for (const auto& control : design.controls) controls_.push_back(make_control(*this, control));
  peer_ = platform_.create_peer(*this, owner_);
  platform_.window_created(*this);
}

// Removing the window also drops its timers from the schedule.
Window::~Window() { platform_.window_destroyed(*this); }

void Window::set_caption(std::string_view caption) {
  if (caption == caption_) return;
  caption_.assign(caption);
  peer_->caption_changed(caption_);
}

Control& Window::control(std::string_view name) {
  for (auto& control : controls_)
    if (control->name() == name) return *control;
  throw UnknownControl("no control " + std::string(name) + " in " + std::string(this->name()));
}

TextField& Window::text_field(std::string_view name) { return as<TextField>(control(name)); }
Label& Window::label(std::string_view name) { return as<Label>(control(name)); }
TickBox& Window::tick_box(std::string_view name) { return as<TickBox>(control(name)); }
PushButton& Window::push_button(std::string_view name) { return as<PushButton>(control(name)); }
Timer& Window::timer(std::string_view name) { return as<Timer>(control(name)); }

void Window::set_focus(Control* control) {
  if (control == focus_) return;
  focus_ = control;
  peer_->focus_changed(focus_);
}

namespace {

// Focusable controls in tab order.
std::vector<Control*> tab_order(const std::vector<std::unique_ptr<Control>>& controls) {
  std::vector<Control*> order;
  for (const auto& control : controls)
    if (control->focusable()) order.push_back(control.get());
  // stable_sort keeps design order among controls with equal tab_index.
  std::stable_sort(order.begin(), order.end(),
                   [](Control* a, Control* b) { return a->design().tab_index < b->design().tab_index; });
  return order;
}

}  // namespace

void Window::show() {
  if (on_load) on_load();
  state_ = State::shown;
  auto order = tab_order(controls_);
  // An existing focus is kept, so showing the window again does not move it.
  if (!order.empty() && focus_ == nullptr) set_focus(order.front());
  peer_->show(false);
}

void Window::exec() {
  if (on_load) on_load();
  state_ = State::shown;
  auto order = tab_order(controls_);
  if (!order.empty() && focus_ == nullptr) set_focus(order.front());
  // The owner counts its open modal children; Release lowers the count on every exit, even when
  // the loop throws.
  if (owner_ != nullptr) ++owner_->modal_children_;
  struct Release {
    Window* owner;
    ~Release() {
      if (owner != nullptr) --owner->modal_children_;
    }
  } release{owner_};
  peer_->show(true);
  if (owner_ != nullptr)
    platform_.run_modal(*this, *owner_);
  else
    platform_.run(*this);
}

void Window::unload() {
  if (state_ == State::closed) return;
  state_ = State::closed;  // a second close while unloading changes nothing
  if (on_unload) on_unload();
  // Timers are dropped before the peer closes, so no tick reaches a closing window.
  platform_.forget_timers(*this);
  peer_->close();
}

bool Window::takes_input(const Control& control) const {
  // A control of another window, or a hidden control, takes no input.
  return accepts_input() && &control.window() == this && control.visible();
}

void Window::press(Control& control) {
  if (control.kind() == ControlKind::tick_box) static_cast<TickBox&>(control).click();
  if (control.kind() == ControlKind::push_button) static_cast<PushButton&>(control).click();
}

bool Window::deliver_click(Control& control) {
  if (!takes_input(control)) return false;
  if (control.kind() != ControlKind::tick_box && control.kind() != ControlKind::push_button) return false;
  // Clicking a focusable control focuses it before its handler runs.
  if (control.focusable()) set_focus(&control);
  platform_.run_behaviour([&] { press(control); });
  return true;
}

bool Window::deliver_double_click() {
  if (!accepts_input()) return false;
  platform_.run_behaviour([&] {
    if (on_double_click) on_double_click();
  });
  return true;
}

bool Window::deliver_double_click(Control& control) {
  if (!takes_input(control) || control.kind() != ControlKind::label) return false;
  platform_.run_behaviour([&] { static_cast<Label&>(control).double_click(); });
  return true;
}

bool Window::deliver_text(Control& control, std::string_view text) {
  if (!takes_input(control) || control.kind() != ControlKind::text_field) return false;
  if (control.focusable()) set_focus(&control);
  platform_.run_behaviour([&] { static_cast<TextField&>(control).set_text(text); });
  return true;
}

bool Window::deliver_close() {
  if (!accepts_input()) return false;
  platform_.run_behaviour([&] { unload(); });
  return true;
}

bool Window::deliver_focus(Control& control) {
  if (!takes_input(control) || !control.focusable()) return false;
  set_focus(&control);
  return true;
}

bool Window::deliver_title_metrics_changed() {
  if (!loaded()) return false;
  platform_.run_behaviour([&] {
    if (on_title_metrics_changed) on_title_metrics_changed();
  });
  return true;
}

bool Window::deliver_key(Key key) {
  if (!accepts_input()) return false;
  auto order = tab_order(controls_);
  switch (key) {
    case Key::tab: {
      if (order.empty()) break;
      auto it = std::find(order.begin(), order.end(), focus_);
      // Tab wraps from the last control to the first, and goes to the first when nothing is
      // focused or the focus lies outside the order. For example, with order A, B, C and focus on
      // C, Tab gives A.
      set_focus(it == order.end() || std::next(it) == order.end() ? order.front() : *std::next(it));
      break;
    }
    case Key::space:  // presses whatever has the focus
      // Space presses a focused tick box or button; for other kinds, press does nothing.
      if (focus_ != nullptr) platform_.run_behaviour([&] { press(*focus_); });
      break;
    case Key::enter:  // presses the focused button only
      if (focus_ != nullptr && focus_->kind() == ControlKind::push_button)
        platform_.run_behaviour([&] { press(*focus_); });
      break;
    case Key::escape: break;  // no control is the cancel button
  }
  // Any key counts as handled while the window takes input, even one that did nothing.
  return true;
}

}  // namespace kq::platform
