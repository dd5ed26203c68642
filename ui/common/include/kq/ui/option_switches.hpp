#pragma once
// What the About dialog asks of the window whose options it shows: the two
// option switches, and the caption that says the timers are off. The main
// window implements them; the dialog knows nothing else of it.

namespace kq::ui {

class OptionSwitches {
 public:
  virtual void always_on_top_switch(bool on) = 0;
  virtual void autostart_switch(bool on) = 0;
  virtual void show_disabled_caption() = 0;

 protected:
  ~OptionSwitches() = default;
};

}  // namespace kq::ui
