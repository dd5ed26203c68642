// The simulator's message loops, modal display, input and desktop.

#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <memory>

#include "sim_fixture.hpp"

namespace kq::platform::test {
namespace {

using ::testing::ElementsAre;

// The main window's double-click opens the dialog modally, as the program's
// own windows do; the steps of a small script drive both loops.
class SimLoops : public SimTest {
 protected:
  // Main's double-click builds the dialog on the stack and calls exec, which keeps serving the
  // script's steps until the dialog closes or the script runs out. Only then is "double-click
  // returns" noted and the dialog destroyed.
  SimLoops() : main(sim, owner_design) {
    main.on_double_click = [this] {
      Window dialog(sim, dialog_design, &main);
      dialog.on_load = [this] { note("dialog load"); };
      dialog.on_unload = [this] { note("dialog unload"); };
      dialog.exec();
      note("double-click returns");
    };
    main.on_unload = [this] { note("main unload"); };
    auto& keeper = main.timer("A_TIMER");
    // Each tick logs the simulated time, so the log shows which steps moved the clock.
    keeper.on_tick = [this](Tick) { note("tick " + std::to_string(sim.now())); };
    sim.set_driver(kq::platform::sim::drive_steps(steps));
  }
  void script(std::initializer_list<std::function<void()>> list) { steps.assign(list); }

  Window main;
  std::deque<std::function<void()>> steps;
};

TEST_F(SimLoops, ModalDialogRunsTheFollowingStepsUntilItCloses) {
  // Step one opens the dialog modally, and the next four run inside its loop: the clock reaches
  // 2000 with two ticks, main refuses a double-click and a close, and closing the dialog ends
  // exec. Steps six and seven run in main's loop, and closing main ends run before the last step.
  script({
      [this] { sim.double_click("main"); },
      [this] { sim.advance(2000); },
      [this] { note(sim.double_click("main") ? "main took input" : "main ignored input"); },
      [this] { note(sim.close("main") ? "main closed" : "main ignored close"); },
      [this] { sim.close("about"); },
      [this] { note("back in the main loop"); },
      [this] { sim.close("main"); },
      [this] { note("never reached"); },
  });
  main.show();
  auto& keeper = main.timer("A_TIMER");
  keeper.set_interval(1000);
  keeper.set_enabled(true);
  take_log();
  sim.run(main);
  EXPECT_THAT(take_log(),
              ElementsAre("open about", "dialog load", "shown about", "tick 1000", "tick 2000",
                          "main ignored input", "main ignored close", "dialog unload", "closed about",
                          "double-click returns", "back in the main loop", "main unload", "closed main"));
  // The last step was never taken, so the driver has not finished.
  EXPECT_FALSE(sim.driver_finished());
  // When exec returned, the dialog on the stack was destroyed, and a lookup by its name finds
  // nothing.
  EXPECT_EQ(sim.window("about"), nullptr);
}

TEST_F(SimLoops, TheEndOfTheScriptEndsEveryLoopWithoutClosing) {
  script({[this] { sim.double_click("main"); }});
  main.show();
  take_log();
  // The one step uses up the script. The dialog's loop returns without unload or close lines, and
  // main's loop ends the same way, with main still open.
  sim.run(main);
  EXPECT_THAT(take_log(), ElementsAre("open about", "dialog load", "shown about", "double-click returns"));
  EXPECT_TRUE(sim.driver_finished());
  EXPECT_FALSE(main.closed());
}

TEST_F(SimLoops, AFailingStepIsReportedAndTheLoopGoesOn) {
  // The throwing step counts as one failure, and the close after it still runs.
  script({[] { throw std::runtime_error("behaviour failed"); }, [this] { sim.close("main"); }});
  main.show();
  sim.run(main);
  EXPECT_EQ(sim.failure_count(), 1u);
  EXPECT_TRUE(main.closed());
}

TEST_F(SimLoops, InputFindsWindowsAndControlsByName) {
  main.show();
  EXPECT_EQ(sim.window("main"), &main);
  EXPECT_EQ(sim.window("about"), nullptr);
  // OPTION_TICKBOX is hidden in owner_design, so it refuses like an unknown name.
  EXPECT_FALSE(sim.click("main", "OPTION_TICKBOX")) << "hidden controls take no input";
  EXPECT_FALSE(sim.click("main", "NO_SUCH_CONTROL"));
  EXPECT_FALSE(sim.double_click("about"));
  Window dialog(sim, dialog_design, &main);
  dialog.show();
  EXPECT_EQ(sim.window("about"), &dialog);
  EXPECT_FALSE(sim.click("about", "HIDDEN_TICKBOX"));
  // The shown tick box takes the click and goes from 1 to 0.
  EXPECT_TRUE(sim.click("about", "FIRST_TICKBOX"));
  EXPECT_EQ(dialog.tick_box("FIRST_TICKBOX").value(), 0);
  EXPECT_FALSE(sim.double_click("about", "OK_BUTTON")) << "only labels take a double-click";
}

TEST_F(SimLoops, BehavioursSetPlacementAndTheUserMovesWithoutALine) {
  // Values set by behaviours are logged as given, fractions included. The user's move later
  // changes left and top with no line, and the width stays.
  main.set_left(1000);
  main.set_top(1234.5f);
  main.set_width(4410);
  main.set_height(0.25f);
  main.show();
  EXPECT_TRUE(sim.move("main", 3000, -20));
  EXPECT_EQ(main.left(), 3000);
  EXPECT_EQ(main.top(), -20);
  EXPECT_EQ(main.width(), 4410);
  EXPECT_THAT(take_log(), ElementsAre("set main.Left 1000", "set main.Top 1234.5", "set main.Width 4410",
                                      "set main.Height 0.25", "shown main"));
}

TEST_F(SimLoops, CaptionLinesOnlyForRealChangesOfAWindowWhoseCaptionIsLogged) {
  // Setting the caption the window already has logs nothing; the dialog's caption is not logged at
  // all, only its opening.
  main.set_caption("one");
  main.set_caption("one");
  main.set_caption("two");
  Window dialog(sim, dialog_design, &main);
  dialog.set_caption("not the program's output");
  EXPECT_THAT(take_log(), ElementsAre("caption one", "caption two", "open about"));
}

TEST_F(SimLoops, AWindowOfADesignNobodyNamedGoesByItsDesignName) {
  // The controls are the dialog's but the design name differs, so the window goes by STRANGER and
  // the name about stays unbound.
  static const WindowDesign stranger_design{.name = "STRANGER", .caption = "", .controls = dialog_controls};
  main.show();
  Window stranger(sim, stranger_design, &main);
  stranger.set_caption("unwatched");
  stranger.show();
  EXPECT_EQ(sim.window("STRANGER"), &stranger);
  EXPECT_EQ(sim.window("about"), nullptr);
  EXPECT_TRUE(sim.click("STRANGER", "FIRST_TICKBOX"));
  EXPECT_EQ(sim.foreground_window(), main.handle()) << "the oldest open window is in front";
  EXPECT_THAT(take_log(),
              ElementsAre("shown main", "open STRANGER", "shown STRANGER", "GetForegroundWindow -> main"));
}

TEST_F(SimLoops, ForegroundIsResolvedAtEachCall) {
  main.show();
  take_log();
  EXPECT_EQ(sim.foreground_window(), main.handle());
  // The name is kept and resolved at each call: about finds no window now, and finds the dialog's
  // handle once the dialog is shown.
  sim.set_foreground("about");
  EXPECT_EQ(sim.foreground_window(), no_window) << "no dialog is open";
  {
    Window dialog(sim, dialog_design, &main);
    dialog.show();
    EXPECT_EQ(sim.foreground_window(), dialog.handle());
    EXPECT_NE(dialog.handle(), main.handle());
  }
  sim.set_foreground("other");
  EXPECT_EQ(sim.foreground_window(), sim::other_window);
  sim.set_foreground("none");
  EXPECT_EQ(sim.foreground_window(), no_window);
  EXPECT_THAT(take_log(), ElementsAre("GetForegroundWindow -> main", "GetForegroundWindow -> none",
                                      "open about", "shown about", "GetForegroundWindow -> about",
                                      "GetForegroundWindow -> other", "GetForegroundWindow -> none"));
}

TEST_F(SimLoops, StackingCallsSetAndClearTopmost) {
  main.show();
  take_log();
  // The log prints these flags as one number, 19.
  const std::uint32_t flags = swp_nomove | swp_nosize | swp_noactivate;
  EXPECT_FALSE(sim.topmost(main.handle()));
  sim.set_window_pos(sim::other_window, Stacking::topmost, flags);
  sim.set_window_pos(main.handle(), Stacking::topmost, flags);
  EXPECT_TRUE(sim.topmost(sim::other_window));
  sim.set_window_pos(sim::other_window, Stacking::not_topmost, flags);
  // A call for no_window is still logged, with its flags as passed.
  sim.set_window_pos(no_window, Stacking::not_topmost, 3);
  EXPECT_FALSE(sim.topmost(sim::other_window));
  EXPECT_TRUE(sim.topmost(main.handle()));
  EXPECT_THAT(take_log(), ElementsAre("SetWindowPos other TOPMOST 19", "SetWindowPos main TOPMOST 19",
                                      "SetWindowPos other NOTOPMOST 19", "SetWindowPos none NOTOPMOST 3"));
}

}  // namespace
}  // namespace kq::platform::test
