/*
 * Holds the behaviour that every face's controls share. Setters tell the window's peer only on a
 * real change, and clicks tell the platform observer before the handler runs. Timer settings go to
 * the platform's schedule, and a timer tick cannot re-enter itself.
 */
#include "kq/platform/controls.hpp"

#include <string>

#include "kq/platform/window.hpp"

namespace kq::platform {

bool Control::focusable() const {
  switch (kind()) {
    case ControlKind::text_field:
    case ControlKind::tick_box:
    // A negative tab index keeps a control out of the tab order, and hidden controls are skipped
    // too.
    case ControlKind::push_button: return visible() && design_.tab_index >= 0;
    default: return false;
  }
}

TextField::TextField(Window& window, const ControlDesign& design)
    : Control(window, design), own_(design.text) {}

void TextField::set_text(std::string_view text) {
  // Compared before the store changes, so the peer hears only of a real change.
  const bool changed = text != store_->text();
  store_->set_text(text);
  if (changed) window().peer().control_changed(*this);
}

void TextField::bind(TextStore& store) {
  const bool changed = store.text() != store_->text();
  store_ = &store;
  if (changed) window().peer().control_changed(*this);
}

Label::Label(Window& window, const ControlDesign& design) : Control(window, design), caption_(design.text) {}

void Label::set_caption(std::string_view caption) {
  if (caption == caption_) return;
  caption_.assign(caption);
  window().peer().control_changed(*this);
}

void Label::double_click() {
  if (on_double_click) on_double_click();
}

TickBox::TickBox(Window& window, const ControlDesign& design)
    : Control(window, design), value_(design.value) {}

void TickBox::set_value(int value) {
  if (value < 0 || value > 2)
    throw RefusedValue("tick box " + std::string(name()) + " refuses " + std::to_string(value));
  // Values outside 0 to 2 throw. The observer logs even a setting equal to the current value,
  // which then triggers nothing.
  if (Observer* observer = window().platform().observer()) observer->tick_box_setting(*this, value);
  if (value == value_) return;
  value_ = value;
  window().peer().control_changed(*this);
  run_click();
}

void TickBox::click() {
  // A click toggles between 0 and 1, and a value of 2 becomes 1.
  value_ = value_ == 1 ? 0 : 1;
  window().peer().control_changed(*this);
  run_click();
}

void TickBox::run_click() {
  if (!on_click) return;
  if (Observer* observer = window().platform().observer()) observer->click_starting(*this);
  on_click();
}

void PushButton::click() {
  if (!on_click) return;
  if (Observer* observer = window().platform().observer()) observer->click_starting(*this);
  on_click();
}

Timer::Timer(Window& window, const ControlDesign& design)
    : Control(window, design), interval_(design.interval), enabled_(design.enabled) {}

void Timer::set_interval(int milliseconds) {
  interval_ = milliseconds < 0 ? 0 : milliseconds;
  window().platform().timer_set(*this, TimerSetting::interval);
}

void Timer::set_enabled(bool on) {
  enabled_ = on;
  window().platform().timer_set(*this, TimerSetting::enabled);
}

void Timer::tick(Tick tick) {
  // in_tick_ drops a tick that arrives while on_tick is still running, for example from a nested
  // loop. Reset clears the flag even if the handler throws.
  if (!running() || in_tick_ || window().closed()) return;
  in_tick_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{in_tick_};
  if (on_tick) on_tick(tick);
}

}  // namespace kq::platform
