// The simulator's clock and timer schedule.

#include <gmock/gmock.h>

#include <stdexcept>

#include "sim_fixture.hpp"

namespace kq::platform::test {
namespace {

using ::testing::ElementsAre;

// Owner window with A_TIMER and B_TIMER, which record name@time. owner_design puts B_TIMER before
// A_TIMER, as the order of ticks due together shows below.
class SimTimers : public SimTest {
 protected:
  SimTimers() : owner(sim, owner_design) {
    a = &owner.timer("A_TIMER");
    b = &owner.timer("B_TIMER");
    a->on_tick = [this](Tick) { ticks.push_back("A@" + std::to_string(sim.now())); };
    b->on_tick = [this](Tick) { ticks.push_back("B@" + std::to_string(sim.now())); };
    owner.show();
  }
  static void start(Timer& timer, int interval) {
    timer.set_interval(interval);
    timer.set_enabled(true);
  }

  Window owner;
  Timer* a;
  Timer* b;
  std::vector<std::string> ticks;
};

TEST_F(SimTimers, WaitIncludesTheLastMillisecond) {
  start(*a, 1000);
  // Started at 0 with interval 1000, the timer is due at 1000 itself: nothing at 999, one tick on
  // the next millisecond.
  sim.advance(999);
  EXPECT_TRUE(ticks.empty());
  sim.advance(1);
  EXPECT_THAT(ticks, ElementsAre("A@1000"));
  sim.advance(2000);
  EXPECT_THAT(ticks, ElementsAre("A@1000", "A@2000", "A@3000"));
  EXPECT_EQ(sim.now(), 3000u);
}

TEST_F(SimTimers, DueTogetherGoInDesignOrderWhateverTheStartOrder) {
  start(*a, 2);
  start(*b, 2);
  // A was started first, yet B ticks first at each shared moment.
  sim.advance(4);
  EXPECT_THAT(ticks, ElementsAre("B@2", "A@2", "B@4", "A@4"));
}

TEST_F(SimTimers, OwnerBeforeDialogAtTheSameMoment) {
  Window dialog(sim, dialog_design, &owner);
  auto& d = dialog.timer("D_TIMER");
  d.on_tick = [this](Tick) { ticks.push_back("D@" + std::to_string(sim.now())); };
  // D is started first, but the owner's A goes first at 5.
  start(d, 5);
  start(*a, 5);
  sim.advance(5);
  EXPECT_THAT(ticks, ElementsAre("A@5", "D@5"));
}

TEST_F(SimTimers, DifferentPeriodsInterleaveByTime) {
  start(*a, 3);
  start(*b, 2);
  // B every 2 and A every 3 from 0 gives 2, 3 and 4, then both at 6, with B first.
  sim.advance(6);
  EXPECT_THAT(ticks, ElementsAre("B@2", "A@3", "B@4", "B@6", "A@6"));
}

TEST_F(SimTimers, FloorBoundsShortPeriodsOnly) {
  sim.set_timer_floor(16);
  // With a floor of 16, interval 1 ticks every 16 ms; 40 is above the floor and keeps its own
  // period.
  start(*a, 1);
  start(*b, 40);
  sim.advance(48);
  EXPECT_THAT(ticks, ElementsAre("A@16", "A@32", "B@40", "A@48"));
}

TEST_F(SimTimers, NoTicksWithoutIntervalOrWhenOff) {
  a->set_enabled(true);  // interval 0
  b->set_interval(5);    // off
  sim.advance(100);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(SimTimers, EverySettingStartsThePeriodAfresh) {
  start(*a, 10);
  // Setting the same interval at 7 restarts the period, so the next tick is at 17, not 10.
  // Switching off at 22 and on at 42 restarts it again, giving 52.
  sim.advance(7);
  a->set_interval(10);  // the same interval again
  sim.advance(9);
  EXPECT_TRUE(ticks.empty());
  sim.advance(1);
  EXPECT_THAT(ticks, ElementsAre("A@17"));
  sim.advance(5);
  a->set_enabled(false);
  sim.advance(20);
  a->set_enabled(true);
  sim.advance(10);
  EXPECT_THAT(ticks, ElementsAre("A@17", "A@52"));
}

TEST_F(SimTimers, AChangeMadeInsideATickTakesEffectAtOnce) {
  start(*a, 2);
  start(*b, 2);
  b->on_tick = [this](Tick) {
    ticks.push_back("B@" + std::to_string(sim.now()));
    a->set_enabled(false);  // A was due at the same moment: it does not tick
  };
  sim.advance(10);
  EXPECT_THAT(ticks, ElementsAre("B@2", "B@4", "B@6", "B@8", "B@10"));
}

TEST_F(SimTimers, ATickIsNeverReentered) {
  start(*a, 1);
  start(*b, 1);
  int depth = 0;
  a->on_tick = [&](Tick) {
    ++depth;
    ticks.push_back("A" + std::to_string(depth) + "@" + std::to_string(sim.now()));
    if (depth == 1 && sim.now() == 1) sim.advance(2);  // a nested loop inside the tick
    --depth;
  };
  sim.advance(3);
  // B ticks inside A's nested loop; A does not; the outer loop then
  // carries on from where the nested one left the clock.
  EXPECT_THAT(ticks, ElementsAre("B@1", "A1@1", "B@2", "B@3"));
  EXPECT_EQ(sim.now(), 3u);
  // A's ticks at 2 and 3 were not caught up; its next tick is at 4, after B's.
  sim.advance(1);
  EXPECT_THAT(ticks, ElementsAre("B@1", "A1@1", "B@2", "B@3", "B@4", "A1@4"));
}

TEST_F(SimTimers, AFailingTickIsReportedAndTheLoopGoesOn) {
  std::vector<std::string> failures;
  sim.set_failure_sink([&](std::string_view what) { failures.emplace_back(what); });
  start(*a, 1);
  start(*b, 1);
  // B fails at 1 and at 2; each failure is reported, and A ticks at both moments.
  b->on_tick = [](Tick) { throw std::runtime_error("stage failed"); };
  sim.advance(2);
  EXPECT_THAT(ticks, ElementsAre("A@1", "A@2"));
  EXPECT_THAT(failures, ElementsAre("stage failed", "stage failed"));
  EXPECT_EQ(sim.failure_count(), 2u);
}

TEST_F(SimTimers, AClosedWindowsTimersStop) {
  start(*a, 1);
  sim.advance(1);
  // After unloading at 1, five more milliseconds bring no ticks.
  sim.unload_window(owner);
  sim.advance(5);
  EXPECT_THAT(ticks, ElementsAre("A@1"));
}

TEST_F(SimTimers, TimerSettingsAreLoggedEvenWhenUnchanged) {
  take_log();
  // Every setting is logged, including the repeated on.
  a->set_interval(1000);
  a->set_enabled(true);
  a->set_enabled(true);
  a->set_enabled(false);
  EXPECT_THAT(take_log(), ElementsAre("timer A_TIMER interval 1000", "timer A_TIMER on", "timer A_TIMER on",
                                      "timer A_TIMER off"));
}

TEST(SimClock, TickCounterFollowsTheClockPastThirtyTwoBits) {
  SimPlatform sim;
  EXPECT_EQ(sim.tick_count(), 0u);
  sim.advance(250);
  EXPECT_EQ(sim.tick_count(), 250u);
  // The counter is set apart from now: moving on 2 gives 4294967297, past the 32-bit range, while
  // now only reaches 252.
  sim.set_tick_count(4294967295u);
  EXPECT_EQ(sim.tick_count(), 4294967295u);
  sim.advance(2);
  EXPECT_EQ(sim.tick_count(), 4294967297u);
  EXPECT_EQ(sim.now(), 252u);
}

// A tick is handed the counter's reading at its moment, not the clock's.
TEST_F(SimTimers, TicksAreHandedTheTickCounterOfTheirMoment) {
  // At now 0 the counter reads 4294967290, so ticks at 3, 6 and 9 carry 4294967293, 4294967296 and
  // 4294967299.
  sim.set_tick_count(4294967290u);
  start(*a, 3);
  std::vector<std::uint64_t> counts;
  a->on_tick = [&](Tick tick) { counts.push_back(tick.count); };
  sim.advance(9);
  EXPECT_THAT(counts, ElementsAre(4294967293u, 4294967296u, 4294967299u));
}

}  // namespace
}  // namespace kq::platform::test
