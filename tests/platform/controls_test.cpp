// The shared controls, and the window's one way in for user input, as every
// backend sees them (here through the simulator).

#include <gmock/gmock.h>

#include <stdexcept>

#include "sim_fixture.hpp"

namespace kq::platform::test {
namespace {

using ::testing::ElementsAre;

// Shares the owner window and a dialog owned by it, both shown. FIRST_TICKBOX and OK_BUTTON have
// behaviours that write to the log, so the expected lists show when a behaviour ran.
class Controls : public SimTest {
 protected:
  // main is declared before dialog, so it is built first and &main points at a constructed owner
  // when the dialog is made.
  Controls() : main(sim, owner_design), dialog(sim, dialog_design, &main) {
    box = &dialog.tick_box("FIRST_TICKBOX");
    // Because the behaviour reads the value when it runs, the log shows that a set stores the new
    // value before the click runs.
    box->on_click = [this] { note("click behaviour sees " + std::to_string(box->value())); };
    dialog.push_button("OK_BUTTON").on_click = [this] { note("OK behaviour"); };
    main.show();
    dialog.show();
    // Drops the lines written while building and showing, so each test's log starts empty; the box
    // starts at 1.
    take_log();
  }

  Window main;
  Window dialog;
  TickBox* box;
};

// Values past either end of 0 to 2 throw RefusedValue, keep the held 1 and log nothing.
TEST_F(Controls, TickBoxRefusesValuesOutsideZeroToTwo) {
  for (int refused : {3, -1, 256, -32768}) {
    EXPECT_THROW(box->set_value(refused), RefusedValue) << refused;
    EXPECT_EQ(box->value(), 1);
  }
  EXPECT_TRUE(take_log().empty()) << "a refused value sets nothing and runs nothing";
}

TEST_F(Controls, SettingTheValueItHoldsRunsNothing) {
  box->set_value(1);
  EXPECT_THAT(take_log(), ElementsAre("set about.FIRST_TICKBOX 1"));
}

TEST_F(Controls, AChangingSetRunsTheClickBeforeItReturns) {
  // A changing set logs the set, then the click line, then runs the behaviour, all before
  // set_value returns.
  box->set_value(0);
  note("set returned");
  box->set_value(2);
  note("set returned");
  EXPECT_THAT(take_log(), ElementsAre("set about.FIRST_TICKBOX 0", "click about.FIRST_TICKBOX",
                                      "click behaviour sees 0", "set returned", "set about.FIRST_TICKBOX 2",
                                      "click about.FIRST_TICKBOX", "click behaviour sees 2", "set returned"));
}

TEST_F(Controls, AUserClickTogglesBetweenOneAndZeroWithoutASetLine) {
  // User clicks go from 1 to 0 and back to 1 with only click lines. After a set to 2 and a flushed
  // log, a third click gives 1.
  dialog.deliver_click(*box);
  dialog.deliver_click(*box);
  box->set_value(2);
  take_log();
  dialog.deliver_click(*box);  // greyed counts as off: a click ticks it
  EXPECT_EQ(box->value(), 1);
  EXPECT_THAT(take_log(), ElementsAre("click about.FIRST_TICKBOX", "click behaviour sees 1"));
}

TEST_F(Controls, TickBoxWithoutBehaviourLogsOnlyTheSet) {
  main.tick_box("OPTION_TICKBOX").set_value(0);
  EXPECT_THAT(take_log(), ElementsAre("set main.OPTION_TICKBOX 0"));
}

TEST_F(Controls, TabVisitsFocusableControlsInTabOrder) {
  // The label (tab 0) and the hidden box (tab 4) are skipped.
  EXPECT_EQ(dialog.focus()->name(), "OK_BUTTON");
  // Starting from OK_BUTTON, four Tabs wrap around: after SECOND_TICKBOX the order comes back to
  // OK_BUTTON, then FIRST_TICKBOX.
  std::vector<std::string_view> visited;
  for (int i = 0; i < 4; ++i) {
    dialog.deliver_key(Key::tab);
    visited.push_back(dialog.focus()->name());
  }
  EXPECT_THAT(visited, ElementsAre("FIRST_TICKBOX", "SECOND_TICKBOX", "OK_BUTTON", "FIRST_TICKBOX"));
}

TEST_F(Controls, KeysActOnTheFocusedControl) {
  // Escape logs nothing. Enter clicks the focused OK_BUTTON; Tab moves to FIRST_TICKBOX and Space
  // clicks it from 1 to 0.
  dialog.deliver_key(Key::escape);
  dialog.deliver_key(Key::enter);
  dialog.deliver_key(Key::tab);
  dialog.deliver_key(Key::space);
  dialog.deliver_key(Key::enter);  // a tick box ignores Enter
  EXPECT_THAT(take_log(), ElementsAre("click about.OK_BUTTON", "OK behaviour", "click about.FIRST_TICKBOX",
                                      "click behaviour sees 0"));
  EXPECT_FALSE(dialog.closed()) << "Escape closes nothing";
}

TEST_F(Controls, LabelDoubleClickAndCaption) {
  auto& label = dialog.label("NOTE_LABEL");
  label.on_double_click = [&] { label.set_caption("changed"); };
  EXPECT_TRUE(dialog.deliver_double_click(label));
  EXPECT_EQ(label.caption(), "changed");
}

// Input a user could not have given is not taken, and runs nothing.
TEST_F(Controls, InputIsTakenOnlyWhereTheUserCouldGiveIt) {
  struct Case {
    const char* what;
    std::function<bool()> deliver;
  };
  // These behaviours would log if any refused input reached them; the empty log after the loop
  // shows that none did.
  dialog.label("NOTE_LABEL").on_double_click = [this] { note("label behaviour"); };
  main.on_double_click = [this] { note("main behaviour"); };
  auto& hidden = dialog.tick_box("HIDDEN_TICKBOX");
  hidden.on_click = [this] { note("hidden behaviour"); };
  const Case cases[] = {
      {"a hidden tick box", [&] { return dialog.deliver_click(hidden); }},
      {"a click on a label", [&] { return dialog.deliver_click(dialog.control("NOTE_LABEL")); }},
      {"a double-click on a button",
       [&] { return dialog.deliver_double_click(dialog.control("OK_BUTTON")); }},
      {"text into a tick box", [&] { return dialog.deliver_text(*box, "1"); }},
      {"another window's control", [&] { return main.deliver_click(*box); }},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.deliver()) << c.what;
  EXPECT_TRUE(take_log().empty());
  // Once the dialog is unloaded, only "closed about" is logged. Click and key are refused, and the
  // box keeps 1, not the 0 a taken click would give.
  sim.unload_window(dialog);
  EXPECT_FALSE(dialog.deliver_click(*box)) << "a closed window";
  EXPECT_FALSE(dialog.deliver_key(Key::space)) << "a closed window";
  EXPECT_THAT(take_log(), ElementsAre("closed about"));
  EXPECT_EQ(box->value(), 1);
}

TEST_F(Controls, AClickOrTypingMovesTheFocusThere) {
  ASSERT_EQ(dialog.focus()->name(), "OK_BUTTON");
  // The click moves the focus and toggles the box from 1 to 0, so the Space that follows acts on
  // it and brings it back to 1.
  dialog.deliver_click(dialog.control("SECOND_TICKBOX"));
  EXPECT_EQ(dialog.focus()->name(), "SECOND_TICKBOX");
  dialog.deliver_key(Key::space);  // the clicked box is the focused one now
  EXPECT_EQ(dialog.tick_box("SECOND_TICKBOX").value(), 1);
  static const ControlDesign field_controls[] = {control_design("FIELD_TB", ControlKind::text_field, 0),
                                                 control_design("OTHER_TB", ControlKind::text_field, 1)};
  static const WindowDesign field_design{.name = "FIELDS", .caption = "", .controls = field_controls};
  Window fields(sim, field_design);
  fields.show();
  EXPECT_TRUE(fields.deliver_text(fields.control("OTHER_TB"), "typed"));
  EXPECT_EQ(fields.text_field("OTHER_TB").text(), "typed");
  EXPECT_EQ(fields.focus()->name(), "OTHER_TB");
}

// A failing click ends there, is reported once to the backend, and input goes on.
TEST_F(Controls, AFailingClickIsReportedAndTheWindowTakesTheNextInput) {
  std::vector<std::string> failures;
  // Collects every failure the backend is told of, so one entry means one report.
  sim.set_failure_sink([&](std::string_view what) { failures.emplace_back(what); });
  dialog.push_button("OK_BUTTON").on_click = [this] {
    note("OK behaviour");
    throw std::runtime_error("OK failed");
  };
  // The key counts as taken though its behaviour threw, and the click after it is served as usual.
  EXPECT_TRUE(dialog.deliver_key(Key::enter));
  EXPECT_TRUE(dialog.deliver_click(*box));
  EXPECT_THAT(take_log(), ElementsAre("click about.OK_BUTTON", "OK behaviour", "click about.FIRST_TICKBOX",
                                      "click behaviour sees 0"));
  EXPECT_THAT(failures, ElementsAre("OK failed"));
  EXPECT_EQ(sim.failure_count(), 1u);
}

TEST_F(Controls, NegativeIntervalGivesNoTicks) {
  auto& timer = main.timer("A_TIMER");
  // A negative interval is stored as 0, and an enabled timer with interval 0 does not run.
  timer.set_interval(-5);
  timer.set_enabled(true);
  EXPECT_EQ(timer.interval(), 0);
  EXPECT_FALSE(timer.running());
}

}  // namespace
}  // namespace kq::platform::test
