#pragma once
// The uptime worksheet: 31 named text cells and four whole-unit registers.
// Every intermediate result of the cascade lives here as text.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kq/engine/numbers.hpp"

namespace kq::engine {

// Constants first (unit totals, then unit factors), then the working cells in
// the order the cascade writes them.
enum class Cell : std::uint8_t {
  TOTAL_MIL_SEC,
  TOTAL_MIL_MIN,
  TOTAL_MIL_HOUR,
  TOTAL_MIL_DAY,
  TOTAL_MIL_WEEK,
  TOTAL_MIL_MONTH,
  TOTAL_MIL_YEAR,
  HOURS_24_TB,
  MINS_60_TB,
  SECS_60_TB,
  START_TB,
  YEARS_TB,
  MONTHS_TB,
  WEEKS_TB,
  DAYS_TB,
  HOURS_TB,
  MINS_TB,
  SECS_TB,
  DAYS_MIRROR_TB,
  DAYS_ROUNDED_TB,
  HOURS_FULL,
  HOURS_LEFT_TB,
  HOURS_ROUNDED_TB,
  MINUTES_LEFT_X_60_TB,
  MINUTES_ROUNDED_X_60_TB,
  MINUTES_DIFFERENCE_LEFT_TB,
  MINUTES_DIFFERENCE_ROUNDED_TB,
  SECONDS_LEFT_TB,
  SECONDS_ROUNDED_TB,
  SECONDS_DIFFERENCE_TB,
  SECONDS_DIFFERENCE_ROUNDED_TB,
};
inline constexpr std::size_t cell_count = 31;

enum class Register : std::uint8_t { DAYS_WHOLE, HOURS_WHOLE, MINUTES_WHOLE, SECONDS_WHOLE };
inline constexpr std::size_t register_count = 4;

struct CellInfo {
  std::string_view name;
  std::string_view initial;  // working cells start with their own name
};

// The one table of cell names and initial texts, in the order of Cell. It is
// constant data so that a window design can lay the cells out at compile time.
inline constexpr std::array<CellInfo, cell_count> cell_table{{
    {"TOTAL_MIL_SEC", "1000"},
    {"TOTAL_MIL_MIN", "60000"},
    {"TOTAL_MIL_HOUR", "3600000"},
    {"TOTAL_MIL_DAY", "86400000"},
    {"TOTAL_MIL_WEEK", "604800000"},
    {"TOTAL_MIL_MONTH", "2419200000"},  // 28-day month
    {"TOTAL_MIL_YEAR", "31536000000"},  // 365-day year
    {"HOURS_24_TB", "24"},
    {"MINS_60_TB", "60"},
    {"SECS_60_TB", "60"},
    {"START_TB", "START_TB"},
    {"YEARS_TB", "YEARS_TB"},
    {"MONTHS_TB", "MONTHS_TB"},
    {"WEEKS_TB", "WEEKS_TB"},
    {"DAYS_TB", "DAYS_TB"},
    {"HOURS_TB", "HOURS_TB"},
    {"MINS_TB", "MINS_TB"},
    {"SECS_TB", "SECS_TB"},
    {"DAYS_MIRROR_TB", "DAYS_MIRROR_TB"},
    {"DAYS_ROUNDED_TB", "DAYS_ROUNDED_TB"},
    {"HOURS_FULL", "HOURS_FULL"},
    {"HOURS_LEFT_TB", "HOURS_LEFT_TB"},
    {"HOURS_ROUNDED_TB", "HOURS_ROUNDED_TB"},
    {"MINUTES_LEFT_X_60_TB", "MINUTES_LEFT_X_60_TB"},
    {"MINUTES_ROUNDED_X_60_TB", "MINUTES_ROUNDED_X_60_TB"},
    {"MINUTES_DIFFERENCE_LEFT_TB", "MINUTES_DIFFERENCE_LEFT_TB"},
    {"MINUTES_DIFFERENCE_ROUNDED_TB", "MINUTES_DIFFERENCE_ROUNDED_TB"},
    {"SECONDS_LEFT_TB", "SECONDS_LEFT_TB"},
    {"SECONDS_ROUNDED_TB", "SECONDS_ROUNDED_TB"},
    {"SECONDS_DIFFERENCE_TB", "SECONDS_DIFFERENCE_TB"},
    {"SECONDS_DIFFERENCE_ROUNDED_TB", "SECONDS_DIFFERENCE_ROUNDED_TB"},
}};

static_assert(cell_table.back().name == "SECONDS_DIFFERENCE_ROUNDED_TB",
              "the table follows the order of Cell");

constexpr std::string_view cell_name(Cell cell) { return cell_table[static_cast<std::size_t>(cell)].name; }
constexpr std::string_view cell_initial_text(Cell cell) {
  return cell_table[static_cast<std::size_t>(cell)].initial;
}
std::optional<Cell> cell_by_name(std::string_view name);
std::string_view register_name(Register reg);
std::optional<Register> register_by_name(std::string_view name);

// The cells' texts and the four registers, with the operations the stages run
// on them. A number read from a cell, or written into one, is remembered with
// its text until the text changes, so a stage does not parse again what it or
// another stage has just written; nothing outside sees that memory.
class Worksheet {
 public:
  Worksheet();  // every cell its initial text, every register 0

  const std::string& text(Cell cell) const { return cells_[index(cell)]; }
  void set_text(Cell cell, std::string_view text) {
    cells_[index(cell)].assign(text);
    numbers_[index(cell)] = {};
  }

  // The lenient reading of the cell's text (lenient_read): never fails.
  double lenient_number(Cell cell) {
    Memo& memo = numbers_[index(cell)];
    if (!memo.known) memo = {lenient_read(text(cell)), true, false};
    return memo.value;
  }
  // The strict reading of the cell's text (strict_read), or nullopt.
  std::optional<double> strict_number(Cell cell) const {
    const Memo& memo = numbers_[index(cell)];
    if (memo.known && memo.whole) return memo.value;
    return strict_read(text(cell));
  }

  // The cell's text becomes the real text of value, which must be finite.
  void write_real(Cell cell, double value) {
    RealTextBuffer buffer;
    double reads_as = 0;
    cells_[index(cell)].assign(real_text(value, buffer, reads_as));
    // Beyond the double range the strict reading fails; let it find that out.
    numbers_[index(cell)] = {reads_as, true, std::isfinite(reads_as)};
  }
  // The cell's text becomes the integer text of value.
  void write_integer(Cell cell, std::int64_t value) {
    write_whole(cell, value, value >= -max_exact_integer && value <= max_exact_integer);
  }
  void write_integer(Cell cell, std::uint64_t value) {
    write_whole(cell, value, value <= std::uint64_t{max_exact_integer});
  }
  void write_integer(Cell cell, std::int32_t value) { write_integer(cell, std::int64_t{value}); }
  void write_integer(Cell cell, std::uint32_t value) { write_integer(cell, std::uint64_t{value}); }
  // The text of `from`, unchanged, replaces that of `to`.
  void copy(Cell from, Cell to) {
    cells_[index(to)] = cells_[index(from)];
    numbers_[index(to)] = numbers_[index(from)];
  }

  std::int32_t reg(Register r) const { return registers_[static_cast<std::size_t>(r)]; }
  void set_reg(Register r, std::int32_t value) { registers_[static_cast<std::size_t>(r)] = value; }

 private:
  static std::size_t index(Cell c) { return static_cast<std::size_t>(c); }

  // Every integer up to 2^53 is a double exactly; beyond it the reading rounds.
  static constexpr std::int64_t max_exact_integer = std::int64_t{1} << 53;
  template <class Integer>
  void write_whole(Cell cell, Integer value, bool exact) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    cells_[index(cell)].assign(digits.data(), static_cast<std::size_t>(end - digits.data()));
    numbers_[index(cell)] = exact ? Memo{static_cast<double>(value), true, true} : Memo{};
  }

  // What the readings make of a cell's current text: `whole` says the strict
  // reading gives the value too (otherwise it has not been asked).
  struct Memo {
    double value = 0;
    bool known = false;
    bool whole = false;
  };
  std::array<std::string, cell_count> cells_;
  std::array<Memo, cell_count> numbers_{};
  std::array<std::int32_t, register_count> registers_{};
};

}  // namespace kq::engine
