// The six stages over a worksheet: the worked example cell by cell, the
// captions at the edges of the tick count, the settling of runs out of
// cascade order, and stage failures with the writes they leave behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "kq/engine/cascade.hpp"

namespace kq::engine {
namespace {

// Google Test builds a new fixture for every test and every parameter, so each one starts on a
// fresh worksheet.
class Cascade : public testing::Test {
 protected:
  // One run of each stage in cascade order; the caption of its display run.
  std::string round(std::uint64_t ticks) {
    // Each stage reads what the one before it wrote in this round, so this order settles the whole
    // sheet in one call; the reverse-order test below shows how it goes otherwise.
    capture_stage(sheet, ticks);
    day_stage(sheet);
    hour_stage(sheet);
    minute_stage(sheet);
    second_stage(sheet);
    return compose_caption(sheet);
  }

  // Every cell's text, to show what a failing stage did or did not write.
  std::map<Cell, std::string> snapshot() const {
    // Every index below cell_count is taken as a Cell, so the map ends up holding each cell's
    // current text.
    std::map<Cell, std::string> texts;
    for (std::size_t i = 0; i < cell_count; ++i) {
      const auto cell = static_cast<Cell>(i);
      texts[cell] = sheet.text(cell);
    }
    return texts;
  }

  // The cells whose text differs from the snapshot.
  std::vector<Cell> changed_since(const std::map<Cell, std::string>& before) const {
    // The map walks cells in ascending order, so the list comes out in Cell order; callers sort
    // their expected lists to match.
    std::vector<Cell> changed;
    for (const auto& [cell, text] : before) {
      if (sheet.text(cell) != text) changed.push_back(cell);
    }
    return changed;
  }

  Worksheet sheet;
};

// 93784000 ms is 86400000 for the day, 7200000 for 2 h, 180000 for 3 min and 4000 for 4 s.
TEST_F(Cascade, WorkedExampleCellByCell) {
  EXPECT_EQ(round(93784000), "KQ-DADEDED: 1d, 2h, 3m, 4s");
  // Texts carry 15 significant digits, and the error from each subtraction carries forward:
  // 26.0511111111111 - 24 leaves 2.0511111111111, which times 60 gives 123.066666666666; taking
  // 120 off and multiplying by 60 again gives 183.999999999959, and the last difference,
  // 3.99999999995899, still rounds to 4.
  const std::pair<Cell, const char*> expected[] = {
      {Cell::START_TB, "93784000"},
      {Cell::WEEKS_TB, "0.155066137566138"},
      {Cell::DAYS_TB, "1.08546296296296"},
      {Cell::DAYS_MIRROR_TB, "1.08546296296296"},
      {Cell::HOURS_TB, "26.0511111111111"},
      {Cell::MINS_TB, "1563.06666666667"},
      {Cell::SECS_TB, "93784"},
      {Cell::DAYS_ROUNDED_TB, "1"},
      {Cell::HOURS_FULL, "24"},
      {Cell::HOURS_LEFT_TB, "2.0511111111111"},
      {Cell::HOURS_ROUNDED_TB, "2"},
      {Cell::MINUTES_LEFT_X_60_TB, "123.066666666666"},
      {Cell::MINUTES_ROUNDED_X_60_TB, "120"},
      {Cell::MINUTES_DIFFERENCE_LEFT_TB, "3.06666666666599"},
      {Cell::MINUTES_DIFFERENCE_ROUNDED_TB, "3"},
      {Cell::SECONDS_LEFT_TB, "183.999999999959"},
      {Cell::SECONDS_ROUNDED_TB, "180"},
      {Cell::SECONDS_DIFFERENCE_TB, "3.99999999995899"},
      {Cell::SECONDS_DIFFERENCE_ROUNDED_TB, "4"},
      // 93784000 / 31536000000 and / 2419200000, to 15 digits
      {Cell::YEARS_TB, "0.00297387113140538"},
      {Cell::MONTHS_TB, "0.0387665343915344"},
  };
  // Streaming the cell's name means a failure says which cell differed.
  for (const auto& [cell, text] : expected) EXPECT_EQ(sheet.text(cell), text) << cell_name(cell);
  // The registers keep the whole parts as integers, apart from the cell texts.
  EXPECT_EQ(sheet.reg(Register::DAYS_WHOLE), 1);
  EXPECT_EQ(sheet.reg(Register::HOURS_WHOLE), 2);
  EXPECT_EQ(sheet.reg(Register::MINUTES_WHOLE), 3);
  EXPECT_EQ(sheet.reg(Register::SECONDS_WHOLE), 4);
}

struct CaptionCase {
  std::uint64_t ticks;
  const char* caption;
};
// Without this, Google Test would print a failing parameter as raw bytes rather than its tick
// count.
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.ticks; }

class CascadeCaption : public Cascade, public testing::WithParamInterface<CaptionCase> {};

TEST_P(CascadeCaption, OneRoundOnAFreshWorksheet) {
  EXPECT_EQ(round(GetParam().ticks), std::string("KQ-DADEDED: ") + GetParam().caption);
  // START_TB holds the plain decimal count, also past the 32-bit range.
  EXPECT_EQ(sheet.text(Cell::START_TB), std::to_string(GetParam().ticks));
}

// 4294967295 ms is 49 d and 61367295 ms, which is 17 h, 2 min and 47.295 s; one more tick gives
// 47.296 s and so the same caption.
INSTANTIATE_TEST_SUITE_P(
    TickCounts, CascadeCaption,
    testing::Values(CaptionCase{0, "0d, 0h, 0m, 0s"}, CaptionCase{999, "0d, 0h, 0m, 0s"},
                    CaptionCase{59999, "0d, 0h, 0m, 59s"}, CaptionCase{86399999, "0d, 23h, 59m, 59s"},
                    CaptionCase{93784000, "1d, 2h, 3m, 4s"},
                    // exact boundaries follow the whole-part step: odd whole values step back
                    CaptionCase{4000, "0d, 0h, 0m, 4s"}, CaptionCase{3000, "0d, 0h, 0m, 2s"},
                    CaptionCase{60000, "0d, 0h, 0m, 60s"}, CaptionCase{180000, "0d, 0h, 2m, 60s"},
                    CaptionCase{3600000, "0d, 0h, 60m, 0s"}, CaptionCase{7200000, "0d, 2h, 0m, 0s"},
                    CaptionCase{86400000, "0d, 24h, 0m, 0s"}, CaptionCase{2147483648, "24d, 20h, 31m, 23s"},
                    CaptionCase{4294967295, "49d, 17h, 2m, 47s"},
                    // past the 32-bit range the count simply carries on
                    CaptionCase{4294967296, "49d, 17h, 2m, 47s"},
                    CaptionCase{4928523500, "57d, 1h, 2m, 3s"}));

// The second round on the same sheet must overwrite every text from the first; 4294967295 /
// 86400000 = 49.71026961805556 is cut to 15 digits.
TEST_F(Cascade, LargestThirtyTwoBitCountThenWrapToZero) {
  EXPECT_EQ(round(4294967295), "KQ-DADEDED: 49d, 17h, 2m, 47s");
  EXPECT_EQ(sheet.text(Cell::START_TB), "4294967295");
  EXPECT_EQ(sheet.text(Cell::DAYS_TB), "49.7102696180556");
  EXPECT_EQ(round(0), "KQ-DADEDED: 0d, 0h, 0m, 0s");
  EXPECT_EQ(sheet.text(Cell::START_TB), "0");
}

TEST_F(Cascade, TwoToTheThirtyFirst) {
  EXPECT_EQ(round(2147483648), "KQ-DADEDED: 24d, 20h, 31m, 23s");
  EXPECT_EQ(sheet.text(Cell::START_TB), "2147483648");
}

// Run in reverse, each stage reads what the stage before it in cascade order wrote in the previous
// round, so values move one stage forward per round. The fourth round gives the final caption, and
// the fifth shows that it stays.
TEST_F(Cascade, ReverseOrderRoundsSettleOnTheFifth) {
  const std::vector<std::string> expected = {
      "KQ-DADEDED: DAYS_ROUNDED_TBd, HOURS_ROUNDED_TBh, MINUTES_DIFFERENCE_ROUNDED_TBm, "
      "SECONDS_DIFFERENCE_ROUNDED_TBs",
      "KQ-DADEDED: 0d, 0h, 0m, 0s",
      "KQ-DADEDED: 1d, 26h, 0m, 0s",
      "KQ-DADEDED: 1d, 2h, 3m, 0s",
      "KQ-DADEDED: 1d, 2h, 3m, 4s",
      "KQ-DADEDED: 1d, 2h, 3m, 4s",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The caption is checked before each round, so the first expected text is the fresh sheet's,
    // with each cell still showing its own name.
    EXPECT_EQ(compose_caption(sheet), expected[i]) << "round " << i + 1;
    second_stage(sheet);
    minute_stage(sheet);
    hour_stage(sheet);
    day_stage(sheet);
    capture_stage(sheet, 93784000);
  }
}

// A stage that reads a cell still holding only its name treats it as zero.
TEST_F(Cascade, FirstRunsOnAFreshWorksheetSeeZeros) {
  day_stage(sheet);
  EXPECT_EQ(sheet.text(Cell::DAYS_ROUNDED_TB), "0");

  // A separate sheet, so these three stages run without any day stage output before them.
  Worksheet fresh;
  hour_stage(fresh);
  minute_stage(fresh);
  second_stage(fresh);
  for (Cell cell : {Cell::HOURS_FULL, Cell::HOURS_LEFT_TB, Cell::HOURS_ROUNDED_TB, Cell::MINUTES_LEFT_X_60_TB,
                    Cell::MINUTES_ROUNDED_X_60_TB, Cell::MINUTES_DIFFERENCE_LEFT_TB,
                    Cell::MINUTES_DIFFERENCE_ROUNDED_TB, Cell::SECONDS_LEFT_TB, Cell::SECONDS_ROUNDED_TB,
                    Cell::SECONDS_DIFFERENCE_TB, Cell::SECONDS_DIFFERENCE_ROUNDED_TB}) {
    EXPECT_EQ(fresh.text(cell), "0") << cell_name(cell);
  }
  EXPECT_EQ(fresh.text(Cell::START_TB), "START_TB");  // no capture ran
}

struct DriverCase {
  Cell cell;
  const char* text;
  const char* caption;
};
// Parameters print as CELL=text, so a failing case shows which constant was set.
void PrintTo(const DriverCase& c, std::ostream* os) { *os << cell_name(c.cell) << '=' << c.text; }

class DriverSetConstant : public Cascade, public testing::WithParamInterface<DriverCase> {};

// Capture does not write these constants. Setting the 24-hour factor to 0 makes HOURS_FULL 0, so
// all 26 hours stay in the caption. A day length written with trailing words or a leading blank
// and an exponent reads the same as 86400000.
TEST_P(DriverSetConstant, TakesEffectAtTheNextRound) {
  sheet.set_text(GetParam().cell, GetParam().text);
  EXPECT_EQ(round(93784000), std::string("KQ-DADEDED: ") + GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Constants, DriverSetConstant,
                         testing::Values(DriverCase{Cell::HOURS_24_TB, "0", "1d, 26h, 3m, 4s"},
                                         DriverCase{Cell::SECS_60_TB, "0", "1d, 2h, 3m, 0s"},
                                         DriverCase{Cell::TOTAL_MIL_DAY, "86400000 ms", "1d, 2h, 3m, 4s"},
                                         DriverCase{Cell::TOTAL_MIL_DAY, " 8.64e7", "1d, 2h, 3m, 4s"}));

// A zero year length makes the first quotient of the capture fail. START_TB is written before that
// point, but DAYS_TB keeps its old text, and the other stages still finish from the cells left in
// place.
TEST_F(Cascade, FailedCaptureKeepsItsEarlierWritesAndTheOtherStagesGoOn) {
  ASSERT_EQ(round(93784000), "KQ-DADEDED: 1d, 2h, 3m, 4s");
  const auto before = snapshot();
  sheet.set_text(Cell::TOTAL_MIL_YEAR, "0");

  try {
    capture_stage(sheet, 100000000);
    FAIL() << "the capture divided by zero";
  } catch (const StageFailure& failure) {
    EXPECT_EQ(failure.stage(), Stage::capture);
  }
  EXPECT_EQ(sheet.text(Cell::START_TB), "100000000");
  EXPECT_EQ(sheet.text(Cell::DAYS_TB), "1.08546296296296");
  // Only the cell the test set and START_TB differ from the snapshot.
  EXPECT_EQ(changed_since(before), (std::vector<Cell>{Cell::TOTAL_MIL_YEAR, Cell::START_TB}));
  EXPECT_EQ(sheet.reg(Register::DAYS_WHOLE), 1);

  day_stage(sheet);
  hour_stage(sheet);
  minute_stage(sheet);
  second_stage(sheet);
  EXPECT_EQ(compose_caption(sheet), "KQ-DADEDED: 1d, 2h, 3m, 4s");

  // A reused buffer holding a longer caption from before keeps nothing of it.
  std::string buffer = "KQ-DADEDED: 12345d, 23h, 59m, 59s and more";
  // The buffer overload replaces the old contents; it does not append to them.
  compose_caption(sheet, buffer);
  EXPECT_EQ(buffer, "KQ-DADEDED: 1d, 2h, 3m, 4s");
}

struct CaptureFailureCase {
  const char* name;
  Cell total;
  const char* text;
  std::uint64_t ticks;
  std::vector<Cell> written;  // besides START_TB, in the order written
};
void PrintTo(const CaptureFailureCase& c, std::ostream* os) { *os << c.name; }

class CaptureFailure : public Cascade, public testing::WithParamInterface<CaptureFailureCase> {};

// DAYS_WHOLE is set to 17 first, so the last check shows that a failed capture never reaches the
// register.
TEST_P(CaptureFailure, EndsAtTheFailingStep) {
  const CaptureFailureCase& c = GetParam();
  sheet.set_text(c.total, c.text);
  sheet.set_reg(Register::DAYS_WHOLE, 17);
  const auto before = snapshot();
  EXPECT_THROW(capture_stage(sheet, c.ticks), StageFailure);

  std::vector<Cell> expected_changes = c.written;
  // Capture writes START_TB before it divides, so the cell counts as changed whenever its text
  // differs from before.
  if (sheet.text(Cell::START_TB) != before.at(Cell::START_TB)) {
    expected_changes.insert(expected_changes.begin(), Cell::START_TB);
  }
  // changed_since returns cells in Cell order, so the expected list is sorted to compare equal.
  std::sort(expected_changes.begin(), expected_changes.end());
  EXPECT_EQ(changed_since(before), expected_changes);
  EXPECT_EQ(sheet.text(Cell::START_TB), std::to_string(c.ticks));
  EXPECT_EQ(sheet.reg(Register::DAYS_WHOLE), 17);  // the register keeps its value
}

const std::vector<Cell> all_units = {Cell::YEARS_TB, Cell::MONTHS_TB, Cell::WEEKS_TB, Cell::DAYS_TB,
                                     Cell::HOURS_TB, Cell::MINS_TB,   Cell::SECS_TB};

// Capture writes years, months, weeks, days, hours, minutes, seconds and then the days mirror;
// each case fails just after the last cell in its list. An empty day length stops before the days,
// a year length of letters stops before anything, and 0 / 0 stops at the hours.
// 18446744073709551615 / 86400000 is about 2.1e11 days.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureFailure,
    testing::Values(
        CaptureFailureCase{
            "EmptyDay", Cell::TOTAL_MIL_DAY, "", 93784000, {Cell::YEARS_TB, Cell::MONTHS_TB, Cell::WEEKS_TB}},
        CaptureFailureCase{"LettersForAYear", Cell::TOTAL_MIL_YEAR, "year", 93784000, {}},
        CaptureFailureCase{"ZeroByZero",
                           Cell::TOTAL_MIL_HOUR,
                           "0",
                           0,
                           {Cell::YEARS_TB, Cell::MONTHS_TB, Cell::WEEKS_TB, Cell::DAYS_TB}},
        // the quotient overflows the double range
        CaptureFailureCase{
            "TinySecond",
            Cell::TOTAL_MIL_SEC,
            "1e-310",
            93784000,
            {Cell::YEARS_TB, Cell::MONTHS_TB, Cell::WEEKS_TB, Cell::DAYS_TB, Cell::HOURS_TB, Cell::MINS_TB}},
        // the days reach 2^31: every cell written, the whole-part step fails
        CaptureFailureCase{"ThousandthDay",
                           Cell::TOTAL_MIL_DAY,
                           "0.001",
                           93784000,
                           {Cell::YEARS_TB, Cell::MONTHS_TB, Cell::WEEKS_TB, Cell::DAYS_TB, Cell::HOURS_TB,
                            Cell::MINS_TB, Cell::SECS_TB, Cell::DAYS_MIRROR_TB}},
        // the largest 64-bit count is far more days than the register holds
        CaptureFailureCase{"LargestCount",
                           Cell::TOTAL_MIL_DAY,
                           "86400000",
                           18446744073709551615u,
                           {Cell::YEARS_TB, Cell::MONTHS_TB, Cell::WEEKS_TB, Cell::DAYS_TB, Cell::HOURS_TB,
                            Cell::MINS_TB, Cell::SECS_TB, Cell::DAYS_MIRROR_TB}}),
    [](const testing::TestParamInfo<CaptureFailureCase>& test) { return test.param.name; });

// 93784000 / 0.001 = 93784000000 days; both day texts hold that number before the whole-part step
// fails.
TEST_F(Cascade, WholeDaysBeyondTheRegisterWriteTheTextsFirst) {
  sheet.set_text(Cell::TOTAL_MIL_DAY, "0.001");
  EXPECT_THROW(capture_stage(sheet, 93784000), StageFailure);
  EXPECT_EQ(sheet.text(Cell::DAYS_TB), "93784000000");
  EXPECT_EQ(sheet.text(Cell::DAYS_MIRROR_TB), "93784000000");
}

struct LaterStageFailureCase {
  const char* name;
  Cell constant;
  const char* text;
  // The one stage the case runs by itself, after a full round.
  void (*stage)(Worksheet&);
  Stage stage_id;
  std::vector<Cell> written;
  Register unchanged_register;
};
void PrintTo(const LaterStageFailureCase& c, std::ostream* os) { *os << c.name; }

class LaterStageFailure : public Cascade, public testing::WithParamInterface<LaterStageFailureCase> {};

TEST_P(LaterStageFailure, EndsAtTheFailingStep) {
  const LaterStageFailureCase& c = GetParam();
  // A full round first, so every cell holds the worked example's values before the constant is
  // changed.
  ASSERT_EQ(round(93784000), "KQ-DADEDED: 1d, 2h, 3m, 4s");
  sheet.set_text(c.constant, c.text);
  // Read before the stage runs; the stage must fail before it writes this register.
  const std::int32_t register_before = sheet.reg(c.unchanged_register);
  const auto before = snapshot();

  try {
    c.stage(sheet);
    FAIL() << "the stage ran to its end";
  } catch (const StageFailure& failure) {
    EXPECT_EQ(failure.stage(), c.stage_id);
  }
  std::vector<Cell> expected_changes = c.written;
  std::sort(expected_changes.begin(), expected_changes.end());
  EXPECT_EQ(changed_since(before), expected_changes);
  EXPECT_EQ(sheet.reg(c.unchanged_register), register_before);
}

// Each case changes one constant after a settled round. For the hour case, 1 day times 1e308 stays
// finite, but 26.05 minus it is far below the register range.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaterStageFailure,
    testing::Values(
        // the product overflows at the first step: nothing written
        LaterStageFailureCase{"HugeMinuteFactor",
                              Cell::MINS_60_TB,
                              "1e308",
                              minute_stage,
                              Stage::minute,
                              {},
                              Register::MINUTES_WHOLE},
        // finite hours, but far below -2^31 once the huge days are taken off
        LaterStageFailureCase{"HugeHourFactor",
                              Cell::HOURS_24_TB,
                              "1e308",
                              hour_stage,
                              Stage::hour,
                              {Cell::HOURS_FULL, Cell::HOURS_LEFT_TB},
                              Register::HOURS_WHOLE},
        // the remainder reaches 2^31: three texts written, the register kept
        LaterStageFailureCase{"LargeSecondFactor",
                              Cell::SECS_60_TB,
                              "1e12",
                              second_stage,
                              Stage::second,
                              {Cell::SECONDS_LEFT_TB, Cell::SECONDS_ROUNDED_TB, Cell::SECONDS_DIFFERENCE_TB},
                              Register::SECONDS_WHOLE},
        // the hours beyond the days lie within 15-digit rounding of the
        // largest double: written, but the strict reading fails on them
        LaterStageFailureCase{"HoursBeyondDoubleRange",
                              Cell::HOURS_TB,
                              "1.7976931348623157e308",
                              hour_stage,
                              Stage::hour,
                              {Cell::HOURS_LEFT_TB},
                              Register::HOURS_WHOLE}),
    [](const testing::TestParamInfo<LaterStageFailureCase>& test) { return test.param.name; });

// The minute stage reads the leading number of "7.55 hours": 7.55 times 10 is 75.5. The 20 matches
// the earlier hours rounded, 2, times the new factor, and 75.5 - 20 = 55.5 comes out as 55.
TEST_F(Cascade, NextStageReadsWhatADriverSetBetweenRuns) {
  ASSERT_EQ(round(93784000), "KQ-DADEDED: 1d, 2h, 3m, 4s");
  sheet.set_text(Cell::HOURS_LEFT_TB, "7.55 hours");
  sheet.set_text(Cell::MINS_60_TB, "10");
  minute_stage(sheet);
  EXPECT_EQ(sheet.text(Cell::MINUTES_LEFT_X_60_TB), "75.5");
  EXPECT_EQ(sheet.text(Cell::MINUTES_ROUNDED_X_60_TB), "20");
  EXPECT_EQ(sheet.text(Cell::MINUTES_DIFFERENCE_ROUNDED_TB), "55");
  // a number beyond the double range, set where the capture wrote one
  sheet.set_text(Cell::HOURS_TB, "1e999");
  // Unlike the capture's inputs, the hours cell is read strictly, so a number out of the double
  // range fails the stage.
  EXPECT_THROW(hour_stage(sheet), StageFailure);
}

// Every stage's name leads back to that stage, and the lookup is case-sensitive: a capitalised
// name finds nothing.
TEST_F(Cascade, StageNamesLeadBackToTheirStages) {
  for (Stage stage :
       {Stage::capture, Stage::day, Stage::hour, Stage::minute, Stage::second, Stage::display}) {
    EXPECT_EQ(stage_by_name(stage_name(stage)), stage);
  }
  EXPECT_EQ(stage_name(Stage::capture), "capture");
  EXPECT_EQ(stage_by_name("Capture"), std::nullopt);
}

}  // namespace
}  // namespace kq::engine
