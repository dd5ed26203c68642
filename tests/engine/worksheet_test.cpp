// The worksheet's names, initial texts and registers, and the numbers it
// reads from and writes into its cells.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

#include "kq/engine/numbers.hpp"
#include "kq/engine/worksheet.hpp"

namespace kq::engine {
namespace {

// is_working compares enumerators, so this relies on every working cell following START_TB in the
// Cell enumeration.
constexpr Cell first_working_cell = Cell::START_TB;

// Casting 0 through cell_count - 1 yields every Cell only if the enumerators run contiguously from
// zero.
std::vector<Cell> all_cells() {
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < cell_count; ++i) cells.push_back(static_cast<Cell>(i));
  return cells;
}

bool is_working(Cell cell) { return cell >= first_working_cell; }

TEST(Worksheet, StartsWithTheInitialTexts) {
  const Worksheet sheet;
  EXPECT_EQ(sheet.text(Cell::START_TB), "START_TB");
  EXPECT_EQ(sheet.text(Cell::HOURS_FULL), "HOURS_FULL");
  EXPECT_EQ(sheet.text(Cell::HOURS_24_TB), "24");
  EXPECT_EQ(sheet.text(Cell::MINS_60_TB), "60");
  EXPECT_EQ(sheet.text(Cell::SECS_60_TB), "60");
  EXPECT_EQ(sheet.text(Cell::TOTAL_MIL_SEC), "1000");
  EXPECT_EQ(sheet.text(Cell::TOTAL_MIL_MIN), "60000");
  EXPECT_EQ(sheet.text(Cell::TOTAL_MIL_HOUR), "3600000");
  EXPECT_EQ(sheet.text(Cell::TOTAL_MIL_DAY), "86400000");
  EXPECT_EQ(sheet.text(Cell::TOTAL_MIL_WEEK), "604800000");
  EXPECT_EQ(sheet.text(Cell::TOTAL_MIL_MONTH), "2419200000");
  EXPECT_EQ(sheet.text(Cell::TOTAL_MIL_YEAR), "31536000000");
  for (Register reg :
       {Register::DAYS_WHOLE, Register::HOURS_WHOLE, Register::MINUTES_WHOLE, Register::SECONDS_WHOLE}) {
    EXPECT_EQ(sheet.reg(reg), 0) << register_name(reg);
  }
}

// A working cell's initial text is its own name, so neither reading sees a number: the lenient
// reading gives 0 and the strict reading gives none. The count of 21 catches enumerators placed
// out of order before or after START_TB.
TEST(Worksheet, WorkingCellsStartAsTheirOwnNameAndReadAsNoNumber) {
  const Worksheet sheet;
  int working = 0;
  for (Cell cell : all_cells()) {
    if (!is_working(cell)) continue;
    ++working;
    EXPECT_EQ(sheet.text(cell), cell_name(cell));
    EXPECT_EQ(lenient_read(sheet.text(cell)), 0.0) << cell_name(cell);
    EXPECT_FALSE(strict_read(sheet.text(cell)).has_value()) << cell_name(cell);
  }
  EXPECT_EQ(working, 21);
}

// Lookups are exact and case-sensitive. A cell's name does not find a register.
TEST(Worksheet, NamesLeadBackToTheirCellsAndRegisters) {
  for (Cell cell : all_cells()) EXPECT_EQ(cell_by_name(cell_name(cell)), cell);
  for (std::size_t i = 0; i < register_count; ++i) {
    const auto reg = static_cast<Register>(i);
    EXPECT_EQ(register_by_name(register_name(reg)), reg);
  }
  EXPECT_EQ(cell_by_name("start_tb"), std::nullopt);  // names are exact
  EXPECT_EQ(cell_by_name(""), std::nullopt);
  EXPECT_EQ(register_by_name("DAYS_TB"), std::nullopt);
}

// set_text stores its own copy of the text, so clearing DAYS_TB later leaves the mirror unchanged.
// set_reg changes only the register it names.
TEST(Worksheet, WritesReplaceTheWholeTextAndTouchNothingElse) {
  Worksheet sheet;
  sheet.set_text(Cell::DAYS_TB, "letters, not a number");
  sheet.set_text(Cell::DAYS_MIRROR_TB, sheet.text(Cell::DAYS_TB));
  EXPECT_EQ(sheet.text(Cell::DAYS_MIRROR_TB), "letters, not a number");
  sheet.set_text(Cell::DAYS_TB, "");
  EXPECT_EQ(sheet.text(Cell::DAYS_TB), "");
  EXPECT_EQ(sheet.text(Cell::DAYS_MIRROR_TB), "letters, not a number");
  sheet.set_reg(Register::HOURS_WHOLE, -7);
  EXPECT_EQ(sheet.reg(Register::HOURS_WHOLE), -7);
  EXPECT_EQ(sheet.reg(Register::DAYS_WHOLE), 0);
}

// The totals are integers well below 2^53 and their quotients are whole, so exact == on these
// divisions is sound.
TEST(Worksheet, UnitTotalsDivideIntoWholeDays) {
  const Worksheet sheet;
  const double day = lenient_read(sheet.text(Cell::TOTAL_MIL_DAY));
  EXPECT_EQ(lenient_read(sheet.text(Cell::TOTAL_MIL_MONTH)) / day, 28.0);
  EXPECT_EQ(lenient_read(sheet.text(Cell::TOTAL_MIL_YEAR)) / day, 365.0);
  EXPECT_EQ(lenient_read(sheet.text(Cell::TOTAL_MIL_WEEK)) / day, 7.0);
}

// Whatever last changed a cell, and whatever was read from it before, its
// two readings are those of the text it holds now.
struct CellChange {
  // what labels the case in output, cell is the cell whose readings are checked, and change runs
  // on a fresh worksheet before the checks.
  const char* what;
  Cell cell;
  std::function<void(Worksheet&)> change;
  friend void PrintTo(const CellChange& c, std::ostream* out) { *out << c.what; }
};

class CellReadings : public testing::TestWithParam<CellChange> {};

TEST_P(CellReadings, AreThoseOfTheCurrentText) {
  Worksheet sheet;
  const CellChange& c = GetParam();
  c.change(sheet);
  const std::string text = sheet.text(c.cell);
  EXPECT_EQ(sheet.lenient_number(c.cell), lenient_read(text)) << text;
  EXPECT_EQ(sheet.strict_number(c.cell), strict_read(text)) << text;
  // Reading leniently a second time, after the strict reading, checks that earlier reads do not
  // change what a later read returns.
  EXPECT_EQ(sheet.lenient_number(c.cell), lenient_read(text)) << text << ", read again";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CellReadings,
    testing::Values(
        CellChange{"real", Cell::DAYS_TB,
                   [](Worksheet& s) { s.write_real(Cell::DAYS_TB, 93784000.0 / 86400000.0); }},
        CellChange{"real rounding beyond the double range", Cell::HOURS_TB,
                   [](Worksheet& s) { s.write_real(Cell::HOURS_TB, std::numeric_limits<double>::max()); }},
        CellChange{"negative integer", Cell::HOURS_ROUNDED_TB,
                   [](Worksheet& s) { s.write_integer(Cell::HOURS_ROUNDED_TB, std::int32_t{-1}); }},
        CellChange{"tick count", Cell::START_TB,
                   [](Worksheet& s) { s.write_integer(Cell::START_TB, std::uint32_t{4294967295u}); }},
        CellChange{"integer beyond exact doubles", Cell::START_TB,
                   [](Worksheet& s) { s.write_integer(Cell::START_TB, (std::uint64_t{1} << 53) + 1); }},
        CellChange{"text set after a reading", Cell::MINS_60_TB,
                   [](Worksheet& s) {
                     // This reads the cell while it still holds "60", so the check shows that
                     // reading first does not hide the later "7".
                     s.lenient_number(Cell::MINS_60_TB);
                     s.set_text(Cell::MINS_60_TB, "7");
                   }},
        CellChange{"text set after a write", Cell::HOURS_LEFT_TB,
                   [](Worksheet& s) {
                     s.write_real(Cell::HOURS_LEFT_TB, 2.5);
                     // The unit word makes the strict reading empty, even though the number
                     // written just before read strictly as 2.5.
                     s.set_text(Cell::HOURS_LEFT_TB, "2.5 hours");
                   }},
        CellChange{"copy of a text read leniently", Cell::DAYS_MIRROR_TB,
                   [](Worksheet& s) {
                     s.set_text(Cell::DAYS_TB, "12abc");
                     // "12abc" reads leniently as 12 and strictly as none. The copy must carry the
                     // text so the mirror gives both of those readings as well.
                     s.lenient_number(Cell::DAYS_TB);
                     s.copy(Cell::DAYS_TB, Cell::DAYS_MIRROR_TB);
                   }},
        CellChange{"copy over a written number", Cell::DAYS_MIRROR_TB, [](Worksheet& s) {
                     s.write_real(Cell::DAYS_MIRROR_TB, 3.0);
                     // The copy replaces the written 3.0 with DAYS_TB's initial text, its own
                     // name, so the mirror reads as 0 and none.
                     s.copy(Cell::DAYS_TB, Cell::DAYS_MIRROR_TB);
                   }}));

}  // namespace
}  // namespace kq::engine
