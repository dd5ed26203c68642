// The About dialog on its own, opened by a stand-in for the window whose
// options it switches: which switches it runs, in which order with its
// writes, and what it asks when the store will not take a write.

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kq/platform/sim/sim_platform.hpp"
#include "kq/ui/about_dialog.hpp"
#include "kq/ui/about_dialog_controls.hpp"
#include "kq/ui/option_switches.hpp"
#include "test_store.hpp"

namespace kq::ui::test {
namespace {

constexpr platform::WindowDesign owner_design{.name = "OWNER", .caption = "owner", .controls = {}};

// Every switch the dialog runs and every write the store takes, in order.
using Events = std::vector<std::string>;

class EventStore : public TestStore {
 public:
  explicit EventStore(Events& events) : events_(events) {}
  void write(std::string_view application, std::string_view section, std::string_view key,
             std::string_view text) override {
    TestStore::write(application, section, key, text);
    events_.push_back("write " + std::string(key) + " " + std::string(text));
  }

 private:
  Events& events_;
};

// Opens the dialog on a double-click, as the main window does.
class Owner : public platform::Window, public OptionSwitches {
 public:
  Owner(platform::Platform& platform, settings::Store& store, Events& events)
      : Window(platform, owner_design), settings_(store), events_(events) {
    on_double_click = [this] {
      AboutDialog dialog(this->platform(), *this, *this, settings_);
      dialog.exec();
    };
  }
  void always_on_top_switch(bool on) override {
    events_.push_back(on ? "always on top on" : "always on top off");
  }
  void autostart_switch(bool on) override { events_.push_back(on ? "autostart on" : "autostart off"); }
  void show_disabled_caption() override { events_.push_back("disabled caption"); }

 private:
  settings::Settings settings_;
  Events& events_;
};

// Windows are named as they are created, so before the owner is.
class NamingSim : public platform::sim::SimPlatform {
 public:
  NamingSim() {
    name_window(owner_design.name, "owner");
    name_window(about_dialog_design().name, "about");
  }
};

class AboutDialogTest : public ::testing::Test {
 protected:
  AboutDialogTest() {
    sim.set_failure_sink([this](std::string_view what) { failures.emplace_back(what); });
    sim.set_driver(platform::sim::drive_steps(steps));
  }

  // Opens the dialog, runs the steps inside it and closes both windows; the
  // events are those after the dialog's load.
  Events events_after_load(std::deque<std::function<void()>> inside) {
    Events after_load;
    steps = {[&] { sim.double_click("owner"); }, [&] { after_load = events; }};
    for (auto& step : inside) steps.push_back(std::move(step));
    steps.push_back([&] { sim.close("about"); });
    steps.push_back([&] { sim.close("owner"); });
    owner.show();
    sim.run(owner);
    EXPECT_TRUE(failures.empty());
    return Events(events.begin() + static_cast<std::ptrdiff_t>(after_load.size()), events.end());
  }

  NamingSim sim;
  Events events;
  EventStore store{events};
  Owner owner{sim, store, events};
  std::deque<std::function<void()>> steps;
  std::vector<std::string> failures;
};

struct ClickCase {
  const char* what;
  std::vector<std::string_view> clicks;
  const char* failing_key;  // "" when every write goes through
  Events events;
  friend void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.what; }
};

class OptionClicks : public AboutDialogTest, public ::testing::WithParamInterface<ClickCase> {};

// Each click switches the option first and stores it after; only clearing
// AutoStart asks for the disabled caption, and that last, even when the
// write before it failed. The unload's writes end every run.
TEST_P(OptionClicks, SwitchThenStore) {
  const ClickCase& c = GetParam();
  if (*c.failing_key != '\0') store.failing = {c.failing_key};
  std::deque<std::function<void()>> inside;
  for (const std::string_view control : c.clicks) {
    inside.push_back([this, control] { sim.click("about", control); });
  }
  Events expected = c.events;
  for (const char* unload_write : {"write ABOUT_Left 1000", "write ABOUT_Top 1000"}) {
    expected.push_back(unload_write);
  }
  EXPECT_EQ(events_after_load(std::move(inside)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, OptionClicks,
    ::testing::Values(
        ClickCase{"clearing AutoStart",
                  {about_controls::AUTOSTART_TICKBOX},
                  "",
                  {"autostart off", "write AUTOSTART_TICKBOX 0", "disabled caption"}},
        ClickCase{"ticking AutoStart again",
                  {about_controls::AUTOSTART_TICKBOX, about_controls::AUTOSTART_TICKBOX},
                  "",
                  {"autostart off", "write AUTOSTART_TICKBOX 0", "disabled caption", "autostart on",
                   "write AUTOSTART_TICKBOX 1"}},
        ClickCase{"clearing AutoStart, its write failing",
                  {about_controls::AUTOSTART_TICKBOX},
                  "AUTOSTART_TICKBOX",
                  {"autostart off", "disabled caption"}},
        ClickCase{"clearing Always On Top",
                  {about_controls::AlwaysOnTop_TICKBOX},
                  "",
                  {"always on top off", "write AlwaysOnTop_TICKBOX 0"}},
        ClickCase{"Always On Top twice, its write failing",
                  {about_controls::AlwaysOnTop_TICKBOX, about_controls::AlwaysOnTop_TICKBOX},
                  "AlwaysOnTop_TICKBOX",
                  {"always on top off", "always on top on"}},
        ClickCase{"OK", {about_controls::OK_BUTTON}, "", {"write ABOUT_Left 1000", "write ABOUT_Top 1000"}}),
    [](const auto& test) {
      std::string name;
      for (const char c : std::string(test.param.what)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

struct LoadCase {
  const char* always_on_top;
  const char* autostart;
  Events events;
  friend void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << '"' << c.always_on_top << "\", \"" << c.autostart << '"';
  }
};

class StoredOptions : public AboutDialogTest, public ::testing::WithParamInterface<LoadCase> {};

// The boxes start ticked: a stored option that changes one runs its click
// during the load, Always On Top first; one a box would refuse reads as ticked.
TEST_P(StoredOptions, RunTheirClicksAtLoadOnlyOnAChange) {
  store.values = {{"AlwaysOnTop_TICKBOX", GetParam().always_on_top},
                  {"AUTOSTART_TICKBOX", GetParam().autostart}};
  const Events after_load = events_after_load({});
  const Events at_load(events.begin(), events.end() - static_cast<std::ptrdiff_t>(after_load.size()));
  EXPECT_EQ(at_load, GetParam().events);
  EXPECT_EQ(after_load, (Events{"write ABOUT_Left 1000", "write ABOUT_Top 1000"}));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, StoredOptions,
    ::testing::Values(LoadCase{"1", "1", {}}, LoadCase{"5", "x", {}},
                      LoadCase{"0", "1", {"always on top off", "write AlwaysOnTop_TICKBOX 0"}},
                      LoadCase{"1", "0", {"autostart off", "write AUTOSTART_TICKBOX 0", "disabled caption"}},
                      LoadCase{"2",
                               "2",
                               {"always on top off", "write AlwaysOnTop_TICKBOX 2", "autostart off",
                                "write AUTOSTART_TICKBOX 2", "disabled caption"}}));

}  // namespace
}  // namespace kq::ui::test
