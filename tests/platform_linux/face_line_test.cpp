/*
 * Tests the terminal face's line drawing. output_kind picks lines, ansi or dumb from whether the
 * output is a terminal and from the TERM value. fit_to_width trims a caption to fewer characters
 * than the given column count. A FaceLine made for one Output kind returns, as strings, the bytes
 * to write when shown, for each caption and when closed.
 */
#include "kq/platform/term/detail/face_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq::platform::term::detail {
namespace {

// Output that is not a terminal gets whole lines whatever TERM says; on a terminal, "dumb" and an
// empty TERM both mean no escapes.
TEST(FaceLine, OutputKindFromTerminalAndTerm) {
  EXPECT_EQ(output_kind(false, "xterm-256color"), Output::lines);
  EXPECT_EQ(output_kind(false, "dumb"), Output::lines);
  EXPECT_EQ(output_kind(true, "xterm-256color"), Output::ansi);
  EXPECT_EQ(output_kind(true, "screen"), Output::ansi);
  EXPECT_EQ(output_kind(true, "dumb"), Output::dumb);
  EXPECT_EQ(output_kind(true, ""), Output::dumb);
}

TEST(FaceLine, CaptionFitsInLessThanTheWidth) {
  // Traced: at 27 columns all 26 characters fit; at 26 the 12-character "KQ-DADEDED: " goes,
  // leaving 14; at 14 one more goes from the end, since the result must stay below the width.
  const std::string caption = "KQ-DADEDED: 1d, 2h, 3m, 4s";  // 26 characters
  struct Case {
    int columns;
    std::string fitted;
  };
  for (const auto& c : std::vector<Case>{{80, caption},
                                         {27, caption},
                                         {26, "1d, 2h, 3m, 4s"},  // the name goes first
                                         {15, "1d, 2h, 3m, 4s"},
                                         {14, "1d, 2h, 3m, 4"},  // then the end
                                         {2, "1"},
                                         {1, ""},
                                         {0, caption},  // width unknown
                                         {-5, caption}})
    EXPECT_EQ(fit_to_width(caption, c.columns), c.fitted) << c.columns;
  // 31 characters lose the 12-character name and leave 19, just under 20.
  EXPECT_EQ(fit_to_width("KQ-DADEDED: TIMERS DISABLED !!!", 20), "TIMERS DISABLED !!!");
  // With no name to drop, the end is cut: 8 columns keep the first 7 characters.
  EXPECT_EQ(fit_to_width("no name here at all", 8), "no name");
  // Characters, not bytes: a UTF-8 sequence is kept whole or dropped whole.
  EXPECT_EQ(fit_to_width("ab\xC3\xA9\xE2\x82\xAC"
                         "cd",
                         4),
            "ab\xC3\xA9");
  // At 5 columns four characters fit: a, b and the two- and three-byte sequences, each kept whole.
  EXPECT_EQ(fit_to_width("ab\xC3\xA9\xE2\x82\xAC"
                         "cd",
                         5),
            "ab\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(fit_to_width("ab\xC3\xA9\xE2\x82\xAC", 6), "ab\xC3\xA9\xE2\x82\xAC");
}

// Each caption returns to column 0, clears the rest of the line, and sets the window title to the
// whole caption while the line shows only the fitted one.
TEST(FaceLine, AnsiTerminalRedrawsInPlaceAndSetsTheTitle) {
  FaceLine line(Output::ansi);
  EXPECT_EQ(line.shown(), "\x1b[22;0t\x1b[?25l");
  EXPECT_EQ(line.caption("KQ-DADEDED: 0d, 0h, 0m, 59s", 20),
            "\r0d, 0h, 0m, 59s\x1b[K\x1b]0;KQ-DADEDED: 0d, 0h, 0m, 59s\x07");
  EXPECT_EQ(line.closed(), "\x1b[?25h\x1b[23;0t\r\n");
}

TEST(FaceLine, DumbTerminalGetsNoEscapeSequences) {
  FaceLine line(Output::dumb);
  std::string all = line.shown();
  EXPECT_EQ(line.caption("KQ-DADEDED: TIMERS DISABLED !!!", 80), "\rKQ-DADEDED: TIMERS DISABLED !!!");
  // A shorter caption: blanks cover the rest, then the line again.
  EXPECT_EQ(line.caption("KQ-DADEDED: 0d, 0h, 1m, 0s", 80),
            "\rKQ-DADEDED: 0d, 0h, 1m, 0s     \rKQ-DADEDED: 0d, 0h, 1m, 0s");
  EXPECT_EQ(line.caption("KQ-DADEDED: 0d, 0h, 1m, 1s", 80), "\rKQ-DADEDED: 0d, 0h, 1m, 1s");
  // Narrowed meanwhile: neither the caption nor the blanks reach the last column.
  EXPECT_EQ(line.caption("KQ-DADEDED: 0d, 0h, 1m, 2s", 20), "\r0d, 0h, 1m, 2s     \r0d, 0h, 1m, 2s");
  line.caption("KQ-DADEDED: 0d, 0h, 1m, 3s", 80);
  // After 26 characters were drawn, 10 columns allow only 9: KQ and 7 blanks.
  EXPECT_EQ(line.caption("KQ", 10), "\rKQ       \rKQ");
  all += line.closed();
  // Neither shown nor closed wrote an escape byte for a dumb terminal.
  EXPECT_EQ(all.find('\x1b'), std::string::npos);
  EXPECT_EQ(line.closed(), "\r\n");
  // Once closed (or suspended) the next caption starts a fresh line: no blanks.
  EXPECT_EQ(line.caption("KQ", 10), "\rKQ");
}

// Each caption is written whole with its own newline, ignoring the width.
TEST(FaceLine, OtherOutputGetsOneWholeLinePerCaption) {
  FaceLine line(Output::lines);
  EXPECT_EQ(line.shown(), "");
  EXPECT_EQ(line.caption("KQ-DADEDED: 1d, 2h, 3m, 4s", 20), "KQ-DADEDED: 1d, 2h, 3m, 4s\n");
  EXPECT_EQ(line.closed(), "");
}

}  // namespace
}  // namespace kq::platform::term::detail
