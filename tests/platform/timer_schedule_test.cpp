// The timers of a real face, as a backend sees them, against a fake clock:
// one wake-up a second shortly after the tick count passes each whole
// second, never a tick that reads the whole second itself, a quick first
// tick for a timer just switched on, catching up after a suspend, the order
// of every burst, and the backend told when to wake only when that changes.

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kq/platform/headless/headless_platform.hpp"
#include "kq/platform/window.hpp"

namespace kq::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The backend's part: a clock, and a loop that wakes when it is told to.
class FakePlatform final : public headless::HeadlessPlatform {
 public:
  FakePlatform() : HeadlessPlatform(TimerPolicy::whole_seconds) {}
  using Platform::first_ticks_pending;
  int wake_calls = 0;

  // The clock in the timers' own terms; the headless clock never reads below 0.
  std::int64_t clock() const { return static_cast<std::int64_t>(now()); }
  void set_clock(std::int64_t milliseconds) { set_now(static_cast<std::uint64_t>(milliseconds)); }
  // One wake-up of the loop at `milliseconds`.
  int serve(std::int64_t milliseconds) { return serve_at(static_cast<std::uint64_t>(milliseconds)); }

 private:
  void wake_at(std::optional<std::int64_t> due) override {
    EXPECT_NE(due, wake()) << "told again what it was told last";
    HeadlessPlatform::wake_at(due);
    ++wake_calls;
  }
};

ControlDesign timer_design(std::string_view name) {
  ControlDesign design{};
  design.name = name;
  design.kind = ControlKind::timer;
  design.enabled = false;
  return design;
}

// Like the main window: the keeper, then the stages from capture to display.
const ControlDesign main_timers[] = {timer_design("KEEPER"), timer_design("CAPTURE"), timer_design("DAY"),
                                     timer_design("DISPLAY")};
const WindowDesign main_design{.name = "MAIN", .caption = "", .controls = main_timers};
const ControlDesign dialog_timers[] = {timer_design("DIALOG")};
const WindowDesign dialog_design{.name = "DIALOG", .caption = "", .controls = dialog_timers};

const char* const stages[] = {"CAPTURE", "DAY", "DISPLAY"};

class WholeSeconds : public ::testing::Test {
 protected:
  WholeSeconds() {
    platform.set_clock(5300);
    main = std::make_unique<Window>(platform, main_design);
    for (const auto& control : main->controls()) watch(static_cast<Timer&>(*control));
  }
  void watch(Timer& timer) {
    timer.on_tick = [this, &timer](Tick tick) {
      ticks.push_back(std::string(timer.name()) + "@" + std::to_string(tick.count));
    };
  }
  void start(const char* name, int interval) {
    main->timer(name).set_interval(interval);
    main->timer(name).set_enabled(true);
  }
  void start_stages() {
    for (const char* name : stages) start(name, 1);
  }
  // The loop of a face on a fine clock: sleeps until the next due time,
  // reads the clock, serves. Returns the wake-ups that ticked something.
  int run_until(std::int64_t end) {
    int wake_ups = 0;
    while (auto due = platform.wake()) {
      if (*due > end) break;
      if (platform.serve(std::max(platform.clock(), *due)) > 0) ++wake_ups;
    }
    platform.set_clock(std::max(platform.clock(), end));
    return wake_ups;
  }
  std::vector<std::string> take() { return std::exchange(ticks, {}); }

  FakePlatform platform;
  std::unique_ptr<Window> main;
  std::vector<std::string> ticks;
};

TEST_F(WholeSeconds, SwitchedOnTheyTickSoonThenOnceASecondJustAfterIt) {
  start_stages();
  EXPECT_EQ(platform.wake(), 5316);
  EXPECT_EQ(run_until(5999), 1);
  EXPECT_THAT(take(), ElementsAre("CAPTURE@5316", "DAY@5316", "DISPLAY@5316"));
  EXPECT_EQ(run_until(9999), 4);
  EXPECT_THAT(take(), ElementsAre("CAPTURE@6002", "DAY@6002", "DISPLAY@6002", "CAPTURE@7002", "DAY@7002",
                                  "DISPLAY@7002", "CAPTURE@8002", "DAY@8002", "DISPLAY@8002", "CAPTURE@9002",
                                  "DAY@9002", "DISPLAY@9002"));
  // An hour on: one wake-up a second, no more.
  EXPECT_EQ(run_until(9999 + 3600 * 1000), 3600);
}

TEST_F(WholeSeconds, TheKeeperRidesTheSameWakeUpsAndNeverComesEarly) {
  start("KEEPER", 1000);
  start_stages();
  EXPECT_EQ(run_until(8999), 4);  // 5316, 6002, then 7002 and 8002 with the keeper
  EXPECT_THAT(take(), ElementsAre("CAPTURE@5316", "DAY@5316", "DISPLAY@5316",  //
                                  "CAPTURE@6002", "DAY@6002", "DISPLAY@6002",  //
                                  "KEEPER@7002", "CAPTURE@7002", "DAY@7002", "DISPLAY@7002", "KEEPER@8002",
                                  "CAPTURE@8002", "DAY@8002", "DISPLAY@8002"));
  // Switched on, a 1000 ms timer waits at least its interval for the first
  // tick, up to the next wake-up.
  for (const char* name : stages) main->timer(name).set_enabled(false);
  struct Case {
    std::int64_t on;
    std::int64_t first;
  };
  for (Case c : {Case{10001, 11002}, Case{10002, 11002}, Case{10003, 12002}, Case{10999, 12002}}) {
    main->timer("KEEPER").set_enabled(false);
    platform.set_clock(c.on);
    main->timer("KEEPER").set_enabled(true);
    EXPECT_EQ(platform.wake(), c.first) << c.on;
    run_until(c.first);
    EXPECT_THAT(take(), ElementsAre("KEEPER@" + std::to_string(c.first))) << c.on;
  }
}

TEST_F(WholeSeconds, SettingARunningTimerAgainKeepsItsRhythm) {
  start("KEEPER", 1000);
  start_stages();
  run_until(7500);
  take();
  const int told = platform.wake_calls;
  main->timer("KEEPER").set_interval(1000);  // what the start-up schedule might do again
  for (const char* name : stages) main->timer(name).set_enabled(true);
  EXPECT_EQ(platform.wake_calls, told) << "nothing changed for the loop";
  EXPECT_EQ(platform.wake(), 8002);
  EXPECT_EQ(run_until(8002), 1);
  EXPECT_EQ(take().size(), 4u);
}

TEST_F(WholeSeconds, SwitchedOnBetweenTwoSecondsInAnyOrderTheyTickTogetherInDesignOrder) {
  start("KEEPER", 1000);
  run_until(7400);
  take();
  // The AutoStart switch's order, spread over a millisecond boundary.
  for (const char* name : {"DAY", "DISPLAY"}) start(name, 1);
  platform.set_clock(7401);
  start("CAPTURE", 1);
  EXPECT_EQ(run_until(7999), 1);
  EXPECT_THAT(take(), ElementsAre("CAPTURE@7416", "DAY@7416", "DISPLAY@7416"));
  EXPECT_EQ(run_until(8002), 1);
  EXPECT_THAT(take(), ElementsAre("KEEPER@8002", "CAPTURE@8002", "DAY@8002", "DISPLAY@8002"));
}

TEST_F(WholeSeconds, OlderWindowsGoFirst) {
  Window dialog(platform, dialog_design);
  watch(dialog.timer("DIALOG"));
  dialog.timer("DIALOG").set_interval(1);
  dialog.timer("DIALOG").set_enabled(true);
  start("DISPLAY", 1);
  run_until(6002);
  EXPECT_THAT(take(), ElementsAre("DISPLAY@5316", "DIALOG@5316", "DISPLAY@6002", "DIALOG@6002"));
  platform.unload_window(dialog);  // its timers leave with it
  run_until(7002);
  EXPECT_THAT(take(), ElementsAre("DISPLAY@7002"));
}

TEST_F(WholeSeconds, ATickThatStopsOrRestartsALaterOneIsHonouredInTheSameBurst) {
  start_stages();
  main->timer("CAPTURE").on_tick = [this](Tick) {
    ticks.emplace_back("CAPTURE");
    main->timer("DAY").set_enabled(false);
    main->timer("DISPLAY").set_enabled(false);
    main->timer("DISPLAY").set_enabled(true);  // switched on afresh: a first tick soon
  };
  run_until(5316);
  EXPECT_THAT(take(), ElementsAre("CAPTURE"));
  EXPECT_EQ(platform.wake(), 5316 + 16);
  watch(main->timer("CAPTURE"));
  run_until(6002);
  EXPECT_THAT(take(), ElementsAre("DISPLAY@5332", "CAPTURE@6002", "DISPLAY@6002")) << "DAY stays stopped";
}

TEST_F(WholeSeconds, StoppedIdleAndRemovedTimersAreNotArmed) {
  main->timer("CAPTURE").set_enabled(true);  // interval 0: no ticks
  start("DAY", 1);
  main->timer("DAY").set_interval(0);
  EXPECT_FALSE(platform.wake().has_value());
  start("DISPLAY", 1);
  platform.unload_window(*main);
  main->timer("DISPLAY").set_interval(1);  // a closed window's timer set again
  EXPECT_FALSE(platform.wake().has_value());
  EXPECT_EQ(platform.serve(99'000), 0);
}

TEST_F(WholeSeconds, AFailingTickEndsOnlyItself) {
  start_stages();
  main->timer("DAY").on_tick = [](Tick) { throw std::runtime_error("stage failed"); };
  run_until(6002);
  EXPECT_THAT(take(), ElementsAre("CAPTURE@5316", "DISPLAY@5316", "CAPTURE@6002", "DISPLAY@6002"));
}

TEST_F(WholeSeconds, AfterASuspendEachTimerTicksOnceAtOnceThenBackOnTheSecond) {
  start("KEEPER", 1000);
  start_stages();
  run_until(8002);
  take();
  platform.set_clock(500'123);  // the machine slept: the boot clock moved on
  EXPECT_LT(*platform.wake(), platform.clock());
  EXPECT_EQ(platform.serve(platform.clock()), 4);
  EXPECT_THAT(take(), ElementsAre("KEEPER@500123", "CAPTURE@500123", "DAY@500123", "DISPLAY@500123"));
  EXPECT_EQ(platform.wake(), 501'002);
}

// A face shows a window only once what its timers were switched on for has
// happened: the first caption it shows is the one the stages compose.
TEST_F(WholeSeconds, AFirstTickIsPendingFromTheSwitchUntilItHasTicked) {
  Window dialog(platform, dialog_design);
  EXPECT_FALSE(platform.first_ticks_pending(*main)) << "nothing running";
  start("KEEPER", 1000);
  EXPECT_FALSE(platform.first_ticks_pending(*main))
      << "a timer of a second or more keeps the seconds' rhythm";
  platform.set_clock(5984);  // the quick first tick falls on a whole second and waits past it
  start_stages();
  EXPECT_TRUE(platform.first_ticks_pending(*main));
  EXPECT_FALSE(platform.first_ticks_pending(dialog)) << "another window's timers";
  EXPECT_EQ(platform.serve(6000), 0);
  EXPECT_TRUE(platform.first_ticks_pending(*main));
  EXPECT_EQ(platform.serve(6001), 3);
  EXPECT_FALSE(platform.first_ticks_pending(*main));
  // A running timer set again keeps its rhythm: no new first tick.
  main->timer("DISPLAY").set_enabled(true);
  EXPECT_FALSE(platform.first_ticks_pending(*main));
  // Off, then on again: a first tick again; switched off before it came, none.
  main->timer("DISPLAY").set_enabled(false);
  EXPECT_FALSE(platform.first_ticks_pending(*main));
  main->timer("DISPLAY").set_enabled(true);
  EXPECT_TRUE(platform.first_ticks_pending(*main));
  main->timer("DISPLAY").set_enabled(false);
  EXPECT_FALSE(platform.first_ticks_pending(*main));
}

TEST_F(WholeSeconds, AClockReadingTheWholeSecondIsNeverServed) {
  start_stages();
  run_until(5316);
  take();
  // A wake-up a little early, or a coarse clock that has not stepped yet:
  // nothing due is served at the whole second itself, however it got due.
  EXPECT_EQ(platform.serve(6000), 0);
  EXPECT_EQ(platform.wake(), 6002);
  EXPECT_EQ(platform.serve(6001), 3);  // one millisecond early is gathered
  EXPECT_THAT(take(), ElementsAre("CAPTURE@6001", "DAY@6001", "DISPLAY@6001"));
  // Switched on again 16 ms before a second: the first tick falls on it.
  for (const char* name : stages) main->timer(name).set_enabled(false);
  platform.set_clock(6984);
  for (const char* name : stages) main->timer(name).set_enabled(true);
  EXPECT_EQ(platform.serve(7000), 0);
  EXPECT_EQ(run_until(7001), 1);
  EXPECT_THAT(take(), ElementsAre("CAPTURE@7001", "DAY@7001", "DISPLAY@7001"));
}

// A clock that only moves in system timer steps (15.625 ms, read truncated
// to milliseconds), and a system timer that fires at the first step at or
// after the due time: every whole second still gives one burst, read past
// the second, within one step of it.
TEST_F(WholeSeconds, ACoarseClockWaitsOneStepPastTheSecond) {
  struct Case {
    const char* name;
    double step;
    std::int64_t switched_on;
  };
  for (Case c : {Case{"coarse", 15.625, 5300}, Case{"coarse, first tick on the second", 15.625, 5984},
                 Case{"fine", 1.0, 5300}, Case{"ten", 10.0, 5990}}) {
    SCOPED_TRACE(c.name);
    FakePlatform coarse;
    auto reading = [&](std::int64_t step) {
      return static_cast<std::int64_t>(std::floor(static_cast<double>(step) * c.step));
    };
    std::int64_t step = static_cast<std::int64_t>(std::ceil(static_cast<double>(c.switched_on) / c.step));
    coarse.set_clock(reading(step));
    Window window(coarse, main_design);
    std::vector<std::int64_t> captures;
    window.timer("CAPTURE").on_tick = [&](Tick tick) {
      captures.push_back(static_cast<std::int64_t>(tick.count));
    };
    int bursts = 0;
    for (const char* name : stages) {
      window.timer(name).set_interval(1);
      window.timer(name).set_enabled(true);
    }
    window.timer("KEEPER").set_interval(1000);
    window.timer("KEEPER").set_enabled(true);
    for (; reading(step) < 65'000; ++step) {
      coarse.set_clock(reading(step));
      auto due = coarse.wake();
      if (due && *due <= coarse.clock() && coarse.serve(coarse.clock()) > 0) ++bursts;
    }
    ASSERT_FALSE(captures.empty());
    EXPECT_LE(captures.front() - c.switched_on, 16 + static_cast<std::int64_t>(std::ceil(c.step)) + 1);
    // One burst a second after the first, each read past its second, soon.
    EXPECT_EQ(bursts, 1 + 64 - captures.front() / 1000);
    for (std::size_t i = 1; i < captures.size(); ++i) {
      const std::int64_t past = captures[i] % 1000;
      EXPECT_GE(past, 1) << captures[i];
      EXPECT_LE(past, 2 + static_cast<std::int64_t>(std::ceil(c.step))) << captures[i];
      EXPECT_EQ(captures[i] / 1000, captures[i - 1] / 1000 + 1) << captures[i];
    }
  }
}

TEST_F(WholeSeconds, EveryTickOfAWakeUpIsHandedItsOneClockReading) {
  start_stages();
  main->timer("CAPTURE").on_tick = [this](Tick tick) {
    platform.set_clock(platform.clock() + 5);  // time passes during the tick
    ticks.push_back("CAPTURE@" + std::to_string(tick.count));
  };
  run_until(5316);
  EXPECT_THAT(take(), ElementsAre("CAPTURE@5316", "DAY@5316", "DISPLAY@5316"));
}

}  // namespace
}  // namespace kq::platform
