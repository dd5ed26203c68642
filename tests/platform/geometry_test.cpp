/*
 * Checks how twips turn into pixels at a screen's dpi: halves round away from zero, huge values
 * are held to ±30000 and non-finite ones give 0. KeptTwips gives back the twips set for an edge
 * only while that edge's pixels stay where they were when it was set. ConfirmedPlacement keeps the
 * last rectangle a window manager confirmed through reparenting and lost frames, and ignores
 * rectangles outside 16 bits or with no width. The remaining helpers derive client and outer
 * rectangles from frame extents and pull a stray title bar onto the nearest screen.
 */
#include "kq/platform/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kq::platform {
namespace {

TEST(Geometry, TwipsAndPixelsAtTheScreensDpi) {
  struct Case {
    double twips, dpi;
    int pixels;
  };
  // Pixels are twips times dpi over 1440, rounded: 350 at 96 gives 23.33, so 23, and 22.5 at 96
  // gives exactly 1.5, so 2 and -2.
  for (auto c : std::vector<Case>{{1440, 96, 96},
                                  {4410, 96, 294},
                                  {350, 96, 23},
                                  {1000, 100, 69},
                                  {-1000, 96, -67},
                                  {1000, 144, 100},
                                  {1000, 192, 133},
                                  {-1000, 96, -67},
                                  {22.5, 96, 2},  // halves away from zero
                                  {-22.5, 96, -2},
                                  {1e30, 96, 30000},  // a stored value of any size
                                  {-1e30, 96, -30000},
                                  {std::numeric_limits<double>::infinity(), 96, 0},
                                  {std::nan(""), 96, 0}})
    EXPECT_EQ(twips_to_pixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
  // The reverse gives whole twips: 69 px at 100 dpi is 993.6, kept as 994, and 101 px at 192 dpi
  // is 757.5, kept as 758.
  EXPECT_EQ(pixels_to_twips(69, 100), 994.0f);  // whole twips
  EXPECT_EQ(pixels_to_twips(294, 96), 4410.0f);
  EXPECT_EQ(pixels_to_twips(101, 192), 758.0f);
  // Read back and converted again, a pixel stays the same pixel.
  for (double dpi : {96.0, 100.0, 120.0, 144.0, 192.0, 288.0})
    for (int pixels = -400; pixels <= 400; ++pixels)
      ASSERT_EQ(twips_to_pixels(pixels_to_twips(pixels, dpi), dpi), pixels) << pixels << " at " << dpi;
}

TEST(Geometry, SetTwipsReadBackWhileTheWindowStaysPut) {
  KeptTwips kept;
  // Nothing set yet: the pixels tell.
  EXPECT_EQ(kept.read(Edge::left, 67, 96), 1005.0f);
  // twips_to_pixels(1000, 96) is 66.67, rounded to 67, so the record pairs 1000 twips with 67 px
  // and a read at 67 px returns 1000 instead of 67 × 15 = 1005.
  kept.set(Edge::left, twips_to_pixels(1000, 96), 1000);
  kept.set(Edge::top, twips_to_pixels(1000.4f, 96), 1000.4f);
  EXPECT_EQ(kept.read(Edge::left, 67, 96), 1000.0f);
  EXPECT_EQ(kept.read(Edge::top, 67, 96), 1000.4f);
  // Each edge on its own: the width was never set.
  EXPECT_EQ(kept.read(Edge::width, 67, 96), 1005.0f);
  // Moved by the user: the pixels are the truth, also when moved back later.
  EXPECT_EQ(kept.read(Edge::left, 68, 96), 1020.0f);
  // At 68 px the record no longer matches, so 68 × 15 = 1020 is read; setting at 68 replaces the
  // record, and back at 67 the read gives 1005, not the earlier 1000.
  kept.set(Edge::left, 68, 1020);
  EXPECT_EQ(kept.read(Edge::left, 67, 96), 1005.0f);
  // A value that is no number is never read back.
  kept.set(Edge::height, 0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(kept.read(Edge::height, 0, 96), 0.0f);
}

// What a window manager does to a window, in order, and the placement that
// must be kept after it.
TEST(Geometry, PlacementKeptIsTheLastTheWindowManagerConfirmed) {
  // framed maps to reparented(false), to_root to reparented(true), extents_gone to frame_lost and
  // seen to seen with the outer rectangle.
  enum class Step { framed, to_root, extents_gone, seen };
  struct Event {
    Step step;
    Rect outer{};
  };
  const Rect chosen{420, 273, 349, 38};
  const Rect client_at_root{421, 310, 347, 1};  // the bare client, its frame gone
  const Rect torn_down{1310553702, -186933, 349, 38};
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::optional<Rect> kept;
  };
  // These cases show the rules: once a window has been framed, the seen after a move to the root
  // or a lost frame is skipped, and a new framing takes the next seen again. Rectangles outside
  // -32768 to 32767 or with zero width are never taken.
  const std::vector<Case> cases{
      {"nothing seen yet", {}, std::nullopt},
      {"no window manager: where it stands", {{Step::seen, {10, 20, 349, 38}}}, Rect{10, 20, 349, 38}},
      {"framed and moved", {{Step::framed}, {Step::seen, {0, 0, 349, 38}}, {Step::seen, chosen}}, chosen},
      {"the manager ends: back to the root, then its client position",
       {{Step::framed}, {Step::seen, chosen}, {Step::to_root}, {Step::seen, client_at_root}},
       chosen},
      {"the frame extents go first",
       {{Step::framed}, {Step::seen, chosen}, {Step::extents_gone}, {Step::seen, client_at_root}},
       chosen},
      {"a window torn down reports nonsense",
       {{Step::framed}, {Step::seen, chosen}, {Step::to_root}, {Step::seen, torn_down}},
       chosen},
      {"nonsense is never taken, even while framed",
       {{Step::framed}, {Step::seen, chosen}, {Step::seen, torn_down}},
       chosen},
      {"beyond 16 bits",
       {{Step::seen, {40000, 0, 349, 38}}, {Step::seen, {0, -40000, 349, 38}}},
       std::nullopt},
      {"an empty frame", {{Step::seen, {0, 0, 0, 38}}}, std::nullopt},
      {"the 16-bit edges themselves",
       {{Step::seen, {-32768, 32767, 32767, 1}}},
       Rect{-32768, 32767, 32767, 1}},
      {"a new manager frames it again (a restart)",
       {{Step::framed},
        {Step::seen, chosen},
        {Step::to_root},
        {Step::seen, client_at_root},
        {Step::framed},
        {Step::seen, {100, 100, 349, 38}}},
       Rect{100, 100, 349, 38}},
      {"back to the root before it was ever framed", {{Step::to_root}, {Step::seen, chosen}}, chosen},
  };
  for (const auto& c : cases) {
    ConfirmedPlacement placement;
    for (const auto& event : c.events) switch (event.step) {
        case Step::framed: placement.reparented(false); break;
        case Step::to_root: placement.reparented(true); break;
        case Step::extents_gone: placement.frame_lost(); break;
        case Step::seen: placement.seen(event.outer); break;
      }
    EXPECT_EQ(placement.last(), c.kept) << c.what;
  }
}

TEST(Geometry, ClientAreaIsTheOuterFrameLessItsEdgesButNeverEmpty) {
  FrameExtents frame{1, 1, 20, 1};
  // The frame adds 1 to x and 20 to y and takes 2 from the width and 21 from the height: 68, 87,
  // 292, 79. With a height of 20, the -1 left over is raised to 1.
  EXPECT_EQ(client_rect({67, 67, 294, 100}, frame), (Rect{68, 87, 292, 79}));
  // The default main window is lower than its title bar: a 1-pixel sliver.
  EXPECT_EQ(client_rect({67, 67, 294, 20}, frame), (Rect{68, 87, 292, 1}));
  EXPECT_EQ(outer_rect({68, 87, 292, 79}, frame), (Rect{67, 67, 294, 100}));
  EXPECT_EQ(design_frame(96), (FrameExtents{3, 3, 22, 3}));
}

TEST(Geometry, TitleBarOnNoScreenComesBackToTheNearestScreen) {
  const std::vector<Rect> screens{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
  struct Case {
    const char* what;
    Rect outer, expected;
  };
  const int title = 20;
  // A rectangle with part of its title bar on a screen is left alone; otherwise it moves to the
  // nearest screen's edge. x -5000 becomes 0, x 9000 becomes 2906 (1280 + 1920 - 294), and y 1050
  // becomes 1001 (1024 less the height 23).
  for (const auto& c : std::vector<Case>{
           {"on screen", {100, 100, 294, 23}, {100, 100, 294, 23}},
           {"title bar partly on screen", {-290, -10, 294, 23}, {-290, -10, 294, 23}},
           {"on the second screen", {2000, 500, 294, 23}, {2000, 500, 294, 23}},
           {"far left", {-5000, 300, 294, 23}, {0, 300, 294, 23}},
           {"far right, nearest is the second", {9000, 300, 294, 23}, {2906, 300, 294, 23}},
           {"below the first screen only", {100, 1050, 294, 23}, {100, 1001, 294, 23}},
           {"title bar just above, body on screen", {100, -20, 294, 400}, {100, 0, 294, 400}},
           {"wider than the screen", {-9000, 10, 5000, 23}, {0, 10, 5000, 23}},
       })
    EXPECT_EQ(bring_title_bar_on_screen(c.outer, title, screens), c.expected) << c.what;
  // No screen known: left alone.
  EXPECT_EQ(bring_title_bar_on_screen({-5000, 0, 10, 10}, title, {}), (Rect{-5000, 0, 10, 10}));
}

}  // namespace
}  // namespace kq::platform
